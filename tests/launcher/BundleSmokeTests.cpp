/*
 * Runs each built bundle end to end. A two-note MIDI file and a JSON request envelope pointing at
 * it are written to a temporary folder. The launcher inside the bundle is then run with the
 * envelope path and the current environment, and its output is parsed as a JSON reply. The test is
 * instantiated once per bundle, and an environment variable can redirect each bundle path. The
 * reply must report ok, both notes captured, a full events hash, and a host module inside the same
 * bundle's resources.
 */
#include "LauncherRun.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

// Declared here so the whole current environment can be handed to the child process.
extern char** environ;

namespace
{
// Two quarter notes at 120 BPM: format 0, 480 ticks per quarter note.
std::string twoNoteMidi()
{
    // Chunk length 22 is two 9-byte note pairs plus the 4-byte end-of-track; delta 0x83, 0x60 is
    // 3*128 + 96 = 480 ticks, one quarter note.
    const unsigned char bytes[] = {
        'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0,
        'M', 'T', 'r', 'k', 0, 0, 0, 22,
        0x00, 0x90, 60, 100,  0x83, 0x60, 0x80, 60, 0,
        0x00, 0x90, 64, 90,   0x83, 0x60, 0x80, 64, 0,
        0x00, 0xFF, 0x2F, 0x00,
    };
    // Built with an explicit size because the data contains zero bytes.
    return std::string (reinterpret_cast<const char*> (bytes), sizeof bytes);
}

std::vector<std::string> currentEnvironment()
{
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
        env.emplace_back (*e);
    return env;
}

// name labels the test instance, built is the path compiled into the test, and variable names the
// environment variable that may replace it.
struct Bundle
{
    const char* name;
    const char* built;
    const char* variable;

    // The build's own bundle, unless the environment names another (an installed copy).
    std::string contents() const
    {
        const char* named = std::getenv (variable);
        // An empty variable counts as unset.
        return named != nullptr && *named != 0 ? named : built;
    }
};

// Lets googletest print a Bundle by its name in failure messages.
void PrintTo (const Bundle& bundle, std::ostream* stream) { *stream << bundle.name; }

const Bundle bundles[] = {
    { "Program", TW_BUNDLE_CONTENTS, "TW_PROGRAM_CONTENTS" },
    { "VST3", TW_VST3_CONTENTS, "TW_VST3_CONTENTS" },
    { "LV2", TW_LV2_CONTENTS, "TW_LV2_CONTENTS" },
};
} // namespace

class BundleSmoke : public ::testing::TestWithParam<Bundle> {};

// Each bundle's own launcher, interpreter link and engine answer a real request.
TEST_P (BundleSmoke, PerformRequestThroughTheBundleAnswersOkFromItsOwnEngine)
{
    const std::string contents = GetParam().contents();
    tw::test::TempFolder temp ("tw-bundle-smoke");
    const std::string midi = temp.path() + "/zn4-imported-1700000000000.mid";
    const std::string envelope = temp.path() + "/zn4-mpe-1700000000000.json";
    tw::test::writeFile (midi, twoNoteMidi());
    // The envelope's midi_path points at the file just written, so the launcher reads this test's
    // input.
    tw::test::writeFile (envelope,
                         "{\"midi_path\":\"" + midi + "\",\"op\":\"perform\",\"protocol_version\":1,\"request\":{"
                         "\"bend_rate\":100.0,\"fuse_arrivals\":false,\"instrument\":\"synth_lead\",\"mpe_bend_range\":48,"
                         "\"output\":\"mpe\",\"overrides\":{},\"player\":\"fusion_lead\",\"seed\":0,\"tempo\":null,"
                         "\"track\":0,\"vibrato_target\":null},\"request_id\":\"d193-mpe\"}");

    tw::test::ProcessOptions options;
    options.program = contents + "/Helpers/BrisvaleZn4Launcher";
    options.argv = { options.program, envelope };
    options.env = currentEnvironment();
    options.joinOutput = true;

    const auto result = tw::test::runProcess (options);
    const auto reply = juce::JSON::parse (juce::String (result.out));

    ASSERT_TRUE (reply.isObject()) << result.out;
    EXPECT_EQ (reply["status"].toString(), "ok") << result.out;
    // Two notes must give more than four events in the reply.
    EXPECT_GT (reply["events"].size(), 4);
    EXPECT_EQ (static_cast<int> (reply["capture"]["note_count"]), 2);
    // 64 characters is a full SHA-256 digest in hex.
    EXPECT_EQ (reply["provenance"]["events_sha256"].toString().length(), 64);
    // The launcher finds the bundle through its own resolved path.
    const auto closure = std::filesystem::canonical (contents).string() + "/Resources/closure/";
    EXPECT_TRUE (reply["provenance"]["host_module"].toString().startsWith (closure))
        << reply["provenance"]["host_module"].toString();
    EXPECT_EQ (result.exitStatus, 0);
}

// The name generator gives instances readable names: Program, VST3 and LV2.
INSTANTIATE_TEST_SUITE_P (Bundles, BundleSmoke, ::testing::ValuesIn (bundles),
                          [] (const auto& test) { return std::string (test.param.name); });
