#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace
{

// Fonts and images use JUCE singletons that only a GUI initialiser releases at the end.
class JuceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    void TearDown() override { juce.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
};

const auto* const environment = ::testing::AddGlobalTestEnvironment (new JuceEnvironment);

} // namespace
