#pragma once
// The text of a save file: one compact JSON object of string members, the members in key
// order and then the last members (the store's "_timestamp" and "_v", which change on every
// write; member order carries no meaning to readers). Strings are escaped as the JSON
// library writes them: UTF-8 kept as it is, control characters, '"' and '\\' escaped.
//
// The text is kept from one write to the next and written again only from the first member
// that changed: a change to one value then costs what follows it, and so does the hash of
// the file (IncrementalHmacMd5 starts again at the first byte that differs).
//
// Contract: Write is always given the same map, and every change to its members (but the
// last members, which are always written again) is announced with Changed before the map
// is changed; a map that was replaced or cleared is announced with ChangedAll. No failure.
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Ombrevale::Lite::Utils {

class SaveFileText {
public:
    explicit SaveFileText(std::vector<std::string> lastMembers);

    // `key` is about to be set, changed or removed.
    void Changed(const std::string& key);
    void ChangedAll();
    // The text for `members`; the view lives until the next Write.
    std::string_view Write(const std::map<std::string, std::string>& members);

private:
    bool IsLast(const std::string& key) const;

    struct Written {
        const std::string* key;  // the map's own key, alive while the member is unchanged
        std::size_t end;         // where the member's text ends in _buffer
    };
    std::vector<std::string> _lastMembers;
    std::string _buffer;            // only grows; the text is the start of it
    std::vector<Written> _written;  // the members of the last write in order, but the last ones
    std::size_t _unchanged = 0;     // how many of them are unchanged since
};

}  // namespace Ombrevale::Lite::Utils
