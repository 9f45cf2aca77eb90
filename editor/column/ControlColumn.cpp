#include "editor/column/ControlColumn.h"

#include "editor/widgets/WidgetLayout.h"

namespace tw
{

ControlColumn::ControlColumn()
{
    addAndMakeVisible (selectorPanel);

    pitchTechniqueGroup = addGroup ("Pitch Technique");
    expressionGroup = addGroup ("Expression");
    pressureContourGroup = addGroup ("Pressure Contour");
    mpeShapeGroup = addGroup ("MPE Expressive Shape");
    pitchGroup = addGroup ("Pitch");
    slidesGroup = addGroup ("Slides / Articulation");
    variationGroup = addGroup ("Variation");
    midiGroup = addGroup ("MIDI");
    supportGroup = addGroup ("Support");

    pageChoice.setOptions ({ DomainEntry { "gesture", "Pitch & Slides", "gesture" }, DomainEntry { "variation", "Variation & MIDI", "variation" } },
                           "gesture");
    pageChoice.onChange = [this] (juce::var chosen)
    {
        advancedPage = chosen.toString() == "variation" ? 1 : 0;
        if (auto handler = onPageChanged)
            handler();
    };
    addAndMakeVisible (pageChoice);

    drawer = std::make_unique<DiagnosticsDrawer>();
    addAndMakeVisible (*drawer);
}

ControlColumn::~ControlColumn()
{
    bindings.clear (true);
}

ControlGroup* ControlColumn::addGroup (const juce::String& title)
{
    auto* group = groups.add (new ControlGroup (title));
    addAndMakeVisible (group);
    return group;
}

// The rows of the groups arrive with the control rows; until then a page is its fixed parts:
// the selector panel, the page choice, the group titles and the drawer.
int ControlColumn::performPageHeight (int) const
{
    return 184 + 16 + 16;
}

int ControlColumn::shapePageHeight (int) const
{
    return 16 + 16 + 16;
}

int ControlColumn::advancedPageHeight (int) const
{
    if (advancedPage == 1)
        return 76 + 16 + 16 + 16 + drawerHeight (drawer->header.expanded, drawer->messages.size());
    return 68 + 16 + 16;
}

void ControlColumn::resized()
{
    const auto offscreen = juce::Rectangle<int> (-5000, -5000, 240, 48);
    const int W = getWidth();
    int y = 0;
    auto place = [&] (juce::Component& c, int height)
    {
        c.setVisible (true);
        c.setBounds (0, y, W, height);
        y += height + 8;
    };

    for (auto* c : std::initializer_list<juce::Component*> { &selectorPanel, &pageChoice, drawer.get() })
    {
        c->setVisible (false);
        c->setBounds (offscreen);
    }
    for (auto* group : groups)
    {
        group->setVisible (false);
        group->setBounds (offscreen);
    }

    if (tabIndex == 0)
    {
        place (selectorPanel, 160);
        place (*pitchTechniqueGroup, 16);
        place (*expressionGroup, 16);
    }
    else if (tabIndex == 1)
    {
        place (*pressureContourGroup, 16);
        place (*mpeShapeGroup, 16);
    }
    else if (tabIndex == 2)
    {
        place (pageChoice, 44);
        if (advancedPage == 1)
        {
            place (*variationGroup, 16);
            place (*midiGroup, 16);
            place (*supportGroup, 16);
            y -= 8; // the drawer sits directly under the "Support" title
            place (*drawer, drawerHeight (drawer->header.expanded, drawer->messages.size()));
        }
        else
        {
            place (*pitchGroup, 16);
            place (*slidesGroup, 16);
        }
    }
}

} // namespace tw
