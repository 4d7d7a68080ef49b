#include "app/VavaderAvazoApplication.h"

START_JUCE_APPLICATION (VavaderAvazoApplication)
