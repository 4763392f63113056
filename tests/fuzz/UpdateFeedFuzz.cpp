// Reads arbitrary bytes as the update feed: the reader gives the newest release of a well-formed feed or
// nothing, never crashes or hangs, and the newest release it names is one whose version compares as itself.

#include "platform/CUpdateChecker.h"
#include "tests/fuzz/FuzzSeeds.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace UpdateFeedFuzz {

int TestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 18))
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::optional<CAppcastRelease> release = CUpdateChecker::ParseAppcast(text);
    if (!release || release->version.empty())
        return 0;
    if (release->displayVersion.empty() || CUpdateChecker::CompareVersions(release->version, release->version) != 0)
        std::abort();
    const int up = CUpdateChecker::CompareVersions(release->version, "1.0.2");
    const int down = CUpdateChecker::CompareVersions("1.0.2", release->version);
    if ((up > 0) != (down < 0) || (up == 0) != (down == 0))
        std::abort(); // the order is not the same both ways round
    return 0;
}

std::vector<FuzzInput> Seeds()
{
    return {
        FuzzInputOf(R"(<?xml version="1.0" encoding="utf-8"?>
<rss version="2.0" xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle">
  <channel>
    <title>Sondera</title>
    <item>
      <title>Version 1.4.0</title>
      <link>https://example.invalid/sondera/1.4.0</link>
      <sparkle:version>1.4.0</sparkle:version>
      <sparkle:shortVersionString>1.4</sparkle:shortVersionString>
      <enclosure url="https://example.invalid/sondera-1.4.0.tar.gz" length="1000" type="application/octet-stream"/>
    </item>
    <item>
      <title>Version 1.10b2</title>
      <enclosure url="https://example.invalid/b.tar.gz" sparkle:version="1.10b2" sparkle:shortVersionString="1.10 beta"/>
    </item>
  </channel>
</rss>
)"),
        FuzzInputOf(R"(<rss version="2.0"><channel></channel></rss>)"),
    };
}

} // namespace UpdateFeedFuzz
