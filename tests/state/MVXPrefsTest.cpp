/*
 * Pins the XML form of the preferences from both sides. A default object fixes the name, order and
 * text of what getState writes. setState is then given a round trip with a re-cased root, a
 * foreign root and damaged values, to show what it takes over and what it leaves alone.
 */
#include "state/MVXPrefs.h"

#include <gtest/gtest.h>

TEST (MVXPrefs, WritesItsEightValuesInOrder)
{
    const auto state = MVXPrefs().getState();
    EXPECT_EQ (state->getTagName(), "MarovinPrefs");
    // Compared by index below, so an attribute that is renamed or moved fails here.
    const std::pair<const char*, const char*> expected[] = {
        { "auto_hide_instrument_chooser", "1" },
        { "auto_hide_scale_chooser", "0" },
        { "enable_jack_midi", "1" },
        { "midi_bendrange", "2" },
        { "last_check_time", "0" },
        { "keep_current_scale", "0" },
        { "opengl_bug_mitigation_new", "1" },
        { "opengl_bug_mitigation_haveset", "0" },
    };
    ASSERT_EQ (state->getNumAttributes(), 8);
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ (state->getAttributeName (i), expected[i].first);
        EXPECT_EQ (state->getAttributeValue (i), expected[i].second);
    }
}

TEST (MVXPrefs, ReadsAnyLetterCaseOfItsRootButNotTheMitigationSwitch)
{
    // The values set here differ from the defaults (12 against 2, for example), so one that
    // setState skipped would show.
    MVXPrefs prefs;
    prefs.midi_bendrange = 12;
    prefs.last_check_time = 1.7e9;
    prefs.keep_current_scale = true;
    prefs.opengl_bug_mitigation_new = false;
    prefs.opengl_bug_mitigation_haveset = true;
    auto state = prefs.getState();
    state->setTagName ("marovinprefs");

    MVXPrefs reread;
    ASSERT_TRUE (reread.setState (*state));
    EXPECT_EQ (reread.midi_bendrange, 12);
    EXPECT_EQ (reread.last_check_time, 1.7e9);
    EXPECT_TRUE (reread.keep_current_scale);
    EXPECT_TRUE (reread.opengl_bug_mitigation_haveset);
    EXPECT_TRUE (reread.opengl_bug_mitigation_new); // back to its factory value at every start

    // With a foreign root nothing may be applied: the 7 must not replace the 12.
    juce::XmlElement other ("MVConfig");
    other.setAttribute ("midi_bendrange", "7");
    EXPECT_FALSE (reread.setState (other));
    EXPECT_EQ (reread.midi_bendrange, 12);
}

TEST (MVXPrefs, DamagedValuesKeepTheValueInMemory)
{
    MVXPrefs prefs;
    // Not the default 2, so keeping the value can be told from resetting it.
    prefs.midi_bendrange = 5;
    juce::XmlElement element ("MarovinPrefs");
    element.setAttribute ("midi_bendrange", "-3");
    element.setAttribute ("last_check_time", "nan");
    // Damage is judged value by value: this good attribute is applied although the two before it
    // are refused.
    element.setAttribute ("enable_jack_midi", "0");
    ASSERT_TRUE (prefs.setState (element));
    EXPECT_EQ (prefs.midi_bendrange, 5);
    EXPECT_EQ (prefs.last_check_time, 0.0);
    EXPECT_FALSE (prefs.enable_jack_midi);
}
