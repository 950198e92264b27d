/*
 * Converts filesystem paths to and from std::string holding their UTF-8 bytes, copied byte for
 * byte.
 */
#include "util/pathtext.h"

namespace util {

std::string pathText(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::filesystem::path pathFromText(std::string_view text)
{
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

}  // namespace util
