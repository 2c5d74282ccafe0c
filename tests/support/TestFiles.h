#pragma once
// Reading the small fixture files of the tests (tests/fixtures/...).
#include <fstream>
#include <sstream>
#include <string>

namespace testsupport {

// The whole text of tests/fixtures/<relativePath>; empty when the file cannot be read.
inline std::string ReadFixture(const std::string& relativePath) {
    std::ifstream in(std::string(GROWER_FIXTURES_DIR) + "/" + relativePath, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace testsupport
