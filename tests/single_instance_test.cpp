#include "platform/single_instance.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct Spelling {
  const char* display;
  const char* server;
};

void PrintTo(const Spelling& spelling, std::ostream* out) {
  *out << '"' << spelling.display << '"';
}

class XServerTest : public ::testing::TestWithParam<Spelling> {};

TEST_P(XServerTest, EverySpellingOfADisplayIsOne) {
  EXPECT_EQ(platform::XServer(QString::fromUtf8(GetParam().display)).toStdString(),
            GetParam().server);
}

INSTANTIATE_TEST_SUITE_P(
    Spellings, XServerTest,
    ::testing::Values(
        // The local socket, however it is written.
        Spelling{":0", ":0"}, Spelling{":0.0", ":0"}, Spelling{":0.1", ":0"},
        Spelling{"unix:0", ":0"}, Spelling{"unix:0.0", ":0"}, Spelling{"unix/:0", ":0"},
        Spelling{"unix/unix:0.0", ":0"}, Spelling{":00", ":0"},
        // Other servers stay other servers.
        Spelling{":1", ":1"}, Spelling{":10.0", ":10"}, Spelling{"unix:12", ":12"},
        // Over the network, localhost too, which may reach another server than :0.
        Spelling{"localhost:0", "localhost:0"}, Spelling{"localhost:0.0", "localhost:0"},
        Spelling{"LocalHost:10.0", "localhost:10"}, Spelling{"tcp/localhost:0", "localhost:0"},
        Spelling{"stand-7.example:0", "stand-7.example:0"},
        // What is no display name is kept as it is, never merged with another one.
        Spelling{"", ""}, Spelling{"wayland-0", "wayland-0"}, Spelling{":", ":"},
        Spelling{":x", ":x"}, Spelling{"node::0", "node::0"}));

}  // namespace
