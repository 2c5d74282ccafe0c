/*
 * Examines a save file and its hash file from the command line and turns the findings into text
 * and an exit code. RunSaveCommand settles the folder and the name, Inspect reads the files into
 * one Inspection, and Show, Verify or Export reports from that record. Whether the file parses and
 * whether its hash holds are judged separately, so a file can pass one and fail the other. Export
 * is the only command that writes, to the target path it was given.
 */
#include "app/SaveCommands.h"

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>

#include "app/AppOptions.h"
#include "lite/utils/Base64.h"
#include "lite/utils/HmacMd5.h"
#include "lite/utils/SaveSystemJson.h"
#include "platform/core/Application.h"
#include "platform/core/AtomicFile.h"

namespace {

using Ombrevale::Lite::Utils::Base64;
using Ombrevale::Lite::Utils::HmacMd5;
using Ombrevale::Lite::Utils::SaveSystemJson;

// What the store would make of its files, read without creating or changing any of them.
struct Inspection {
    std::string path;
    bool exists = false;
    std::string bytes;
    std::optional<std::map<std::string, std::string>> members;  // nullopt: unreadable
    // Set when members is nullopt. It can quote text from the file, so it goes through Printable
    // before it is shown.
    std::string readProblem;
    bool hashValid = false;
    // One of the fixed phrases in Inspect, so HashLine prints it as it is.
    std::string hashProblem;
};

// A string gives its bare text, any other value its compact JSON: "a" becomes a, and [1, 2]
// becomes [1,2].
std::string StoredText(const nlohmann::json& value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}

// Takes the text by value: stripping the byte order mark must not touch the caller's bytes, which
// the digest and the export need as they are on disk.
std::optional<std::map<std::string, std::string>> ParseObject(std::string text, std::string& problem) {
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    std::map<std::string, std::string> members;
    // Blank text, like a JSON null below, is a store with no members rather than an error.
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) return members;
    try {
        const nlohmann::json json = nlohmann::json::parse(text);
        if (json.is_null()) return members;
        if (!json.is_object()) {
            problem = "it is not a JSON object";
            return std::nullopt;
        }
        for (const auto& [key, value] : json.items()) members[key] = StoredText(value);
        return members;
    } catch (const nlohmann::json::exception& e) {
        problem = e.what();
        return std::nullopt;
    }
}

Inspection Inspect(const std::string& folder, const std::string& name) {
    Inspection in;
    in.path = folder + "/" + name;
    std::error_code ec;
    // With an error_code this does not throw: a folder that cannot be looked into, or a directory
    // of this name, gives false and is reported as a missing file.
    in.exists = std::filesystem::is_regular_file(in.path, ec);
    if (!in.exists) return in;
    if (!platform::AtomicFile::Read(in.path, in.bytes)) {
        in.readProblem = "it cannot be opened";
        in.hashProblem = "the file cannot be read";
        return in;
    }
    // A failed parse does not end the inspection. The digest covers the raw bytes, so it can be
    // checked even when they are not JSON.
    in.members = ParseObject(in.bytes, in.readProblem);
    // Only zero bytes pass here. A file with a single newline also has no members, but still needs
    // a digest.
    if (in.bytes.empty()) {
        in.hashValid = true;  // an empty store has nothing to vouch for
        return in;
    }
    std::string hashBytes;
    if (!platform::AtomicFile::Read(in.path + "_hash", hashBytes)) {
        in.hashProblem = "there is no hash file";
        return in;
    }
    std::string problem;
    const auto hashMembers = ParseObject(hashBytes, problem);
    if (!hashMembers || hashMembers->count("hash") == 0) {
        in.hashProblem = "the hash file holds no digest";
        return in;
    }
    std::optional<std::vector<std::uint8_t>> saved;
    try {
        // The digest is encoded twice: the member's text is itself JSON for a Base64 string. The
        // text "q83v" with its quotes parses and decodes to the bytes ab cd ef; a bare q83v fails
        // the parse and leaves saved empty.
        const nlohmann::json text = nlohmann::json::parse(hashMembers->at("hash"));
        if (text.is_string()) saved = Base64::Decode(text.get<std::string>());
    } catch (const nlohmann::json::exception&) {
    }
    if (!saved) {
        in.hashProblem = "the hash file's digest cannot be read";
        return in;
    }
    // The key is the number's decimal text, not its binary form.
    const HmacMd5::Digest current =
        HmacMd5::Compute(std::to_string(SaveSystemJson::DefaultHashKeyNumber()), in.bytes);
    // Sizes are compared first because std::equal reads as many bytes from saved as current has; a
    // shorter digest would be read past its end.
    in.hashValid =
        saved->size() == current.size() && std::equal(current.begin(), current.end(), saved->begin());
    if (!in.hashValid) in.hashProblem = "the file differs from what its digest vouches for";
    return in;
}

// Values are the player's data: shown as stored, but never as terminal control codes.
std::string Printable(const std::string& text) {
    std::string out;
    for (const char c : text) {
        // As a signed char, bytes from 0x80 up would be negative and count as control codes;
        // unsigned, UTF-8 text passes unchanged. Byte 0x1b becomes \x1b: 0x1b >> 4 is 1, and 0x1b
        // & 15 is 11, the digit b.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) {
            static const char digits[] = "0123456789abcdef";
            out += "\\x";
            out += digits[u >> 4];
            out += digits[u & 15];
        } else {
            out += c;
        }
    }
    return out;
}

// Relies on Inspect giving a reason on every return where an existing file's hash is not valid.
std::string HashLine(const Inspection& in) {
    return in.hashValid ? "valid" : "not valid (" + in.hashProblem + ")";
}

// The exit code tells only whether the file could be read; a hash that is not valid is printed but
// still gives 0.
int Show(const Inspection& in, std::ostream& out, std::ostream& err) {
    out << "file: " << in.path << '\n';
    if (!in.members) {
        out << "hash: " << HashLine(in) << '\n';
        err << "grower: " << in.path << " cannot be read as a save file: " << Printable(in.readProblem)
            << '\n';
        return 1;
    }
    const auto member = [&](const char* key) {
        auto it = in.members->find(key);
        return it == in.members->end() ? std::string("(none)") : Printable(it->second);
    };
    out << SaveSystemJson::versionSaveKey << ": " << member(SaveSystemJson::versionSaveKey) << '\n';
    out << SaveSystemJson::timeStampSaveKey << ": " << member(SaveSystemJson::timeStampSaveKey) << '\n';
    out << "hash: " << HashLine(in) << '\n';
    out << "keys:\n";
    for (const auto& [key, value] : *in.members) {
        if (key == SaveSystemJson::versionSaveKey || key == SaveSystemJson::timeStampSaveKey) continue;
        out << "  " << Printable(key) << " = " << Printable(value) << '\n';
    }
    return 0;
}

// Both tests must pass: bytes that match their digest but are not a JSON object still give 1.
int Verify(const Inspection& in, std::ostream& out) {
    if (!in.members) {
        out << in.path << ": not valid (" << Printable(in.readProblem) << ")\n";
        return 1;
    }
    out << in.path << ": " << HashLine(in) << '\n';
    return in.hashValid ? 0 : 1;
}

// Writes the bytes Inspect read, not a fresh serialization, so a copied digest still fits them. A
// hash that is not valid does not stop the export; it is reported on the last line.
int Export(const Inspection& in, const std::string& target, std::ostream& out, std::ostream& err) {
    std::string error;
    if (!platform::AtomicFile::Write(target, in.bytes, &error)) {
        err << "grower: cannot write " << target << ": " << error << '\n';
        return 1;
    }
    std::string hash;
    if (platform::AtomicFile::Read(in.path + "_hash", hash)) {
        if (!platform::AtomicFile::Write(target + "_hash", hash, &error)) {
            err << "grower: cannot write " << target << "_hash: " << error << '\n';
            return 1;
        }
        out << "exported " << in.path << " to " << target << " and its hash file to " << target << "_hash\n";
    } else {
        out << "exported " << in.path << " to " << target << " (it has no hash file)\n";
    }
    out << "hash: " << HashLine(in) << '\n';
    return 0;
}

}  // namespace

int RunSaveCommand(const AppOptions& options, std::ostream& out, std::ostream& err) {
    const std::string folder =
        options.dataDir.empty() ? platform::Application::PersistentDataPath() : options.dataDir;
    // A slash would let the name lead out of the data folder, so only a plain name is taken.
    if (options.saveFile.empty() || options.saveFile.find('/') != std::string::npos) {
        err << "grower: --file: a file name in the data folder, not " << options.saveFile << '\n';
        return 2;
    }
    const Inspection in = Inspect(folder, options.saveFile);
    if (!in.exists) {
        err << "grower: there is no save file " << in.path << '\n';
        return 2;
    }
    if (options.saveCommand == "show") return Show(in, out, err);
    if (options.saveCommand == "verify") return Verify(in, out);
    return Export(in, options.exportPath, out, err);
}
