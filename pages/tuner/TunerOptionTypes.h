#pragma once

/** Whose display settings a tuner control block and its options sheet read and
    write: the tuner page's or the analysis page's. */
enum TargetOptionsViewMode : int
{
    targetOptionsTunerPage = 0,
    targetOptionsAnalysisPage = 1
};

/** The visual tuner a page shows ("tuner_page_tuner_style", "analysis_page_tuner_style"). */
enum TunerStyle : int
{
    tunerStyleNone = 0,
    tunerStyleTarget = 1,
    tunerStyleBar = 2
};

/** The in-tune range level of an instrument family ("skill_mode", "skill_mode_string",
    "skill_mode_voice"). */
enum SkillMode : int
{
    skillModeMedium = 0,
    skillModeFine = 1,
    skillModeUltraFine = 2,
    skillModeWide = 3
};
