#include "controller/ControllerTestSupport.h"

#include "model/TuningManager.h"
#include "state/DataFolders.h"
#include "state/StatsManager.h"
#include "support/FakeAudioDevices.h"

#include <csignal>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mvtest
{
ActionBridge& ControllerTest::start()
{
    stop();
    services = std::make_unique<FakeMainComponentServices>();
    bridge = std::make_unique<ActionBridge>();
    // The start-up chain reaches the engine start: it must never open the machine's
    // own sound card, so the engine finds no device unless a test gives it some.
    bridge->createDeviceManager = []
    { return std::make_unique<FakeAudioDeviceManager> (std::vector<FakeAudioDevice::Spec>{}); };
    state().actionBridge = bridge.get();
    bridge->initState();
    return *bridge;
}

void ControllerTest::stop()
{
    bridge.reset();
    services.reset();
    AppState::deleteInstance();
}

ActionBridge& ControllerTest::saveAndRestart()
{
    bridge->saveAllConfig();
    return start();
}

juce::File ControllerTest::dataFolder()
{
    return DataFolders::getDataFolder();
}

juce::File ControllerTest::dataFile (FileId id)
{
    return dataFolder().getChildFile (ConfigFileStore::getFileName (id));
}

void ControllerTest::writeDataFile (FileId id, const juce::String& content)
{
    dataFolder().createDirectory();
    ASSERT_TRUE (dataFile (id).replaceWithText (content, false, false, nullptr));
}

std::map<juce::String, juce::MemoryBlock> ControllerTest::readAllFiles()
{
    std::map<juce::String, juce::MemoryBlock> files;
    for (const auto& file :
         dataFolder().findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no))
    {
        // The database and its journal change with every session the store writes.
        if (file.getFileName().startsWith (ConfigFileStore::getFileName (FileId::statsDatabase)))
            continue;
        file.loadFileAsData (files[file.getFileName()]);
    }
    return files;
}

std::string ControllerTest::describeLoadedState() const
{
    auto& s = state();
    juce::String text;
    auto add = [&] (const juce::String& name, const juce::String& value) { text << name << ": " << value << "\n"; };

    add ("config", s.config.getState()->toString());
    add ("prefs", s.prefs.getState()->toString());
    add ("pitch bend range", juce::String (s.pitchBendRange));

    juce::StringArray userTemperaments;
    s.tuningManager->getUserTemperaments (userTemperaments);
    add ("user temperaments", userTemperaments.joinIntoString ("|"));
    add ("temperament", juce::String (s.tuningManager->getCurrentTemperamentIndex()) +
                            (s.tuningManager->isCurrentUserTemperament() ? " user" : ""));

    add ("statistics", s.statsManager->getState()->toString());
    add ("exercises", s.config.getDroneSequencePresetsState()->toString());
    add ("metronome", s.config.getMetronomePresetsState()->toString());
    add ("device", bridge->savedDeviceState != nullptr ? bridge->savedDeviceState->toString() : juce::String ("none"));
    return text.toStdString();
}

//==============================================================================
namespace
{
/** Sets or clears the file system's immutable flag, which stops even root. */
bool setImmutable (const juce::File& target, bool immutable)
{
    const int fd = ::open (target.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl (fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done)
    {
        flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl (fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close (fd);
    return done;
}
} // namespace

ScopedUnwritable::ScopedUnwritable (const juce::File& targetToProtect)
    : target (targetToProtect)
{
    const auto path = target.getFullPathName();
    struct stat info;
    if (::stat (path.toRawUTF8(), &info) != 0)
        return;
    previousMode = (int)(info.st_mode & 07777);

    if (::geteuid() != 0)
    {
        // Without write permission on a folder nothing in it can be created, renamed
        // or deleted; a file's own bits would not stop a rename over it.
        active = target.isDirectory() && ::chmod (path.toRawUTF8(), (mode_t)(previousMode & ~0222)) == 0;
        return;
    }
    active = usedImmutableFlag = setImmutable (target, true);
}

ScopedUnwritable::~ScopedUnwritable()
{
    if (!active)
        return;
    if (usedImmutableFlag)
        setImmutable (target, false);
    else
        ::chmod (target.getFullPathName().toRawUTF8(), (mode_t)previousMode);
}
} // namespace mvtest
