#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>

// What every fuzz target shares: turning libFuzzer's bytes into the texts the program reads, and
// stopping the run when a property that must hold for any input does not.
namespace testsupport {

// The bytes as a page or a file reaches the program: UTF-8, with each invalid sequence read as a
// replacement character.
inline QString text(const std::uint8_t* data, std::size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

// Two texts from one input: the part before the first line feed and the part after it (empty
// when there is no line feed). Keeps corpus files readable as "first\nsecond".
inline std::pair<QString, QString> twoTexts(const std::uint8_t* data, std::size_t size)
{
    const QString all = text(data, size);
    const qsizetype lineFeed = all.indexOf(QLatin1Char('\n'));
    if (lineFeed < 0)
        return {all, QString()};
    return {all.left(lineFeed), all.mid(lineFeed + 1)};
}

// Ends the run as a crash, so that libFuzzer keeps the input that broke the property.
inline void require(bool holds, const char* property)
{
    if (holds)
        return;
    std::fprintf(stderr, "Property does not hold: %s\n", property);
    std::abort();
}

} // namespace testsupport
