#pragma once
// Reflected types for the reader fuzz targets: one component and one data asset with a field of
// every kind the readers decode (numbers, text, enums, vectors, colours, layer masks, nested
// structs, lists, references to objects, components, templates and assets), and a private
// folder for the files the targets read.
#include <string>
#include <vector>

#include "platform/assets/AssetRef.h"
#include "platform/assets/DataAsset.h"
#include "platform/assets/EnumNames.h"
#include "platform/assets/TemplateRef.h"
#include "platform/core/Component.h"
#include "platform/core/LayerMask.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Ref.h"

namespace platform {
template <class T>
class Fields;
}

enum class FuzzMood { Calm, Angry };
template <>
struct platform::EnumNames<FuzzMood> {
    static constexpr std::pair<FuzzMood, const char*> values[] = {{FuzzMood::Calm, "Calm"},
                                                                  {FuzzMood::Angry, "Angry"}};
};

struct FuzzStats {
    int hp = 0;
    float speed = 0;
    static void Reflect(platform::Fields<FuzzStats>& f);
};

class FuzzData : public platform::DataAsset {
public:
    int count = 0;
    std::vector<std::string> tags;
    FuzzStats stats;
    platform::AssetRef<FuzzData> next;
    static void Reflect(platform::Fields<FuzzData>& f);
};

class FuzzComponent final : public platform::Component {
public:
    float _speed = 0;
    std::int64_t _big = 0;
    std::uint8_t _small = 0;
    bool _flag = false;
    std::string _label;
    FuzzMood _mood = FuzzMood::Calm;
    platform::Vector3 _v3{0};
    platform::Quaternion _rot{1, 0, 0, 0};
    platform::Color _color;
    platform::LayerMask _mask;
    std::vector<FuzzStats> _waves;
    platform::Ref<platform::SceneObject> _target;
    platform::Ref<FuzzComponent> _other;
    platform::TemplateRef _template;
    platform::AssetRef<FuzzData> _data;
    static void Reflect(platform::Fields<FuzzComponent>& f);
};

// A folder of its own under /dev/shm (or /tmp) for this process, removed at exit; the assets folder points
// at it so that templates and data assets placed by the input resolve there.
class FuzzFolder {
public:
    static const std::string& Path();
    // Writes the bytes to Path()/name; returns the full path.
    static std::string Write(const std::string& name, const std::uint8_t* data, std::size_t size);
};
