// The save store's load: the first byte picks the file the rest becomes (the save file or its
// hash file beside a valid save file); then values are read with defaults and written back,
// then changed in the middle and at the end of the file (the kept text and the hash written
// again from there on): a fresh store must read the last file as valid, with the changes.
#include <cstdint>
#include <vector>

#include "fuzz/FuzzTypes.h"
#include "lite/utils/SaveSystemJson.h"
#include "lite/utils/ValueJson.h"  // lists are stored in the general form

using Ombrevale::Lite::Utils::SaveMode;
using Ombrevale::Lite::Utils::SaveSystemJson;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzFolder::Path();
    if (size == 0) return 0;
    const bool hashFile = (data[0] & 1) != 0;
    static const std::uint8_t save[] = R"({"coins":"12","_v":"3"})";
    FuzzFolder::Write("SaveData", hashFile ? save : data + 1, hashFile ? sizeof save - 1 : size - 1);
    if (hashFile) FuzzFolder::Write("SaveData_hash", data + 1, size - 1);
    SaveSystemJson store("SaveData");
    bool valid = false;
    store.InitSaveData(valid);
    (void)store.GetValue<std::string>("name", std::string());
    (void)store.GetValue<int>("coins", 0);
    (void)store.GetValue<float>("speed", 0.0f);
    (void)store.GetValue<std::vector<int>>("flags", std::vector<int>());
    (void)store.GetValue<std::vector<std::uint8_t>>("bytes", std::vector<std::uint8_t>());
    store.SaveData(SaveMode::Force);
    store.SetValue("coins", 13);
    store.SetValue("~last", std::string("x"));
    SaveSystemJson again("SaveData");
    bool againValid = false;
    again.InitSaveData(againValid);
    if (!againValid || again.GetValue<int>("coins", 0) != 13 ||
        again.GetValue<std::string>("~last", "") != "x")
        __builtin_trap();
    return 0;
}
