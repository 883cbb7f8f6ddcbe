// Hostile data directories: every list file and every model, shader,
// texture, font, sound, music track and level of the built data directory,
// taken away or cut to half its length, one file per case. Each case runs
// the loading that reads the file (see StartUp) in worker processes, so
// that a crash or a hang is told as that case's failure. The log must name
// every file that is missing, and every cut file whose reader can tell.
// The real game then starts on a few of the directories: it reaches its
// menus and quits with status 0, or ends at once with status 1.
#include "assets/Asset.h"
#include "audio/SoundManager.h"
#include "core/Globals.h"
#include "gui/GUI.h"
#include "render/LightManager.h"

#include "support/GLContext.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>
#include <osgDB/FileUtils>
#include <osgDB/Registry>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <thread>
#include <tuple>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
enum Kind
{
    LIST,
    MODEL,
    SHADER,
    TEXTURE,
    FONT,
    SOUND,
    MUSIC,
    LEVEL,
};

enum Damage
{
    MISSING,
    HALF,
};

struct Case
{
    Kind kind;
    std::string file;  // relative to the data directory
    Damage damage;
    std::string name() const { return (damage == MISSING ? "without " : "half of ") + file; }
};

// The readers that notice a file cut in half; the others read what is
// there, which a cut at a line or block boundary cannot be told from.
bool halfIsNoticed(Kind kind)
{
    return kind == TEXTURE || kind == FONT || kind == SHADER;
}

// The last lines of a file, for a failure message.
std::string tailOf(const std::string& path)
{
    const std::string text = readWholeFile(path);
    return text.size() > 2000 ? text.substr(text.size() - 2000) : text;
}

// Every file of the built data directory the game reads, by kind, kind by
// kind (so that a worker's cases with sound come one after another).
std::vector<Case> allCases()
{
    const std::map<std::string, Kind> kinds = {
        {".osg", MODEL}, {".vert", SHADER}, {".frag", SHADER}, {".png", TEXTURE}, {".ttf", FONT},
        {".wav", SOUND}, {".ogg", MUSIC},   {".qvl", LEVEL},
    };
    std::vector<Case> cases;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(buildDataDir()))
    {
        if (!entry.is_regular_file())
            continue;
        const std::string file = fs::relative(entry.path(), buildDataDir()).string();
        Kind kind;
        if (file == "levels" || file == "models" || file == "materials" || file == "sounds" || file == "music")
            kind = LIST;
        else if (kinds.count(entry.path().extension().string()))
            kind = kinds.at(entry.path().extension().string());
        else
            continue;
        for (Damage damage : {MISSING, HALF})
            cases.push_back({kind, file, damage});
    }
    std::sort(cases.begin(), cases.end(), [](const Case& a, const Case& b) {
        return std::tie(a.kind, a.file, a.damage) < std::tie(b.kind, b.file, b.damage);
    });
    return cases;
}

// A data directory of links to the built one, in which one file at a time
// is taken away or replaced by its first half. Hard links, not symbolic
// ones: the library follows a symbolic link to the built directory and
// would find a model's pictures beside the original. A file is never
// written through its link, only unlinked and replaced.
class DataFarm
{
public:
    explicit DataFarm(const std::string& dir) : mDir(dir)
    {
        fs::create_directories(mDir);
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(buildDataDir()))
        {
            const fs::path to = mDir / fs::relative(entry.path(), buildDataDir());
            if (entry.is_directory())
                fs::create_directories(to);
            else
                link(entry.path(), to);
        }
    }
    const fs::path& dir() const { return mDir; }

    void damage(const Case& c)
    {
        const fs::path to = mDir / c.file;
        fs::remove(to);
        if (c.damage == HALF)
        {
            const std::string whole = readWholeFile(buildDataDir() + "/" + c.file);
            std::ofstream(to, std::ios::binary).write(whole.data(), static_cast<std::streamsize>(whole.size() / 2));
        }
    }
    void repair(const Case& c)
    {
        fs::remove(mDir / c.file);
        link(buildDataDir() + "/" + c.file, mDir / c.file);
    }

private:
    static void link(const fs::path& from, const fs::path& to)
    {
        std::error_code error;
        fs::create_hard_link(from, to, error);
        if (error)
            fs::copy_file(from, to);  // another file system
    }

    fs::path mDir;
};

// The lines of a list file that name `file`.
std::string linesNaming(const std::string& list, const std::string& file)
{
    std::istringstream in(readWholeFile(buildDataDir() + "/" + list));
    std::string line, out;
    while (std::getline(in, line))
    {
        std::istringstream words(line);
        std::string word;
        words >> word;
        while (words >> word)
            if (word == file)
            {
                out += line + "\n";
                break;
            }
    }
    return out;
}

// The models whose files name a picture.
std::vector<std::string> modelsNaming(const std::string& picture)
{
    std::vector<std::string> models;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(buildDataDir()))
        if (entry.path().extension() == ".osg" &&
            readWholeFile(entry.path().string()).find("\"" + picture + "\"") != std::string::npos)
            models.push_back(fs::relative(entry.path(), buildDataDir()).string());
    return models;
}

// What start-up does with the data directory for one case.
//  - Files the code names (lists, the font, the menu models): the whole of
//    it on a fresh registry: the first stage, the menus, the second stage
//    and the light limit, then what the menus and a level's start take from
//    the registry (level names, cross-section pictures, terrain materials).
//  - Everything else goes through the loader that reads it, on a registry
//    the worker keeps: the shader programs are built again (and compiled
//    for a cut source: only the compiler can tell), a picture is read as a
//    texture and with every model that names it, a level is read for its
//    name and cross-section picture, and a model, sound or music track goes
//    through its list's reader fed the lines that name it; then each sound
//    is played and the track loaded and started. Running the whole
//    start-up again for each of some 500 cases would take minutes.
// The audio device is open only for the cases about sound; elsewhere the
// game meets a machine without one.
class StartUp
{
public:
    StartUp() : mRegistry(new Asset(Asset::NO_GL)), mCompiler(new Asset(Asset::WITH_GL)) {}

    void run(const Case& c)
    {
        const bool audio = c.kind == SOUND || c.kind == MUSIC || c.file == "sounds" || c.file == "music";
        if (audio && !mSound)
            mSound.reset(new SoundManager);
        else if (!audio && mSound)
        {
            mSound->close();
            mSound.reset();
        }
        gSoundManager = mSound.get();
        gAsset = mRegistry.get();
        mRegistry->mMusic.clear();

        const bool namedInCode = c.file.find('/') == std::string::npos;
        if (c.kind == LIST || c.kind == FONT || (c.kind == MODEL && namedInCode))
            whole();
        else if (c.kind == SHADER)
        {
            // Compiling all the programs takes long on a software renderer;
            // a missing source tells itself when it is read.
            Asset& registry = c.damage == HALF ? *mCompiler : *mRegistry;
            registry.buildPrograms();
            LightManager::instance()->setMaxLightsPerNode(registry.mMaxLightsPerNode);
        }
        else if (c.kind == LEVEL)
        {
            mRegistry->mLevelNames.clear();
            useLevel(*mRegistry, c.file);
        }
        else if (c.kind == TEXTURE)
        {
            mRegistry->loadTexture(c.file, osg::Texture::REPEAT, osg::Texture::REPEAT);
            for (const std::string& model : modelsNaming(c.file))
                readModels(model);
        }
        else if (c.kind == MODEL)
            readModels(c.file);
        else
        {
            std::istringstream lines(linesNaming(c.kind == SOUND ? "sounds" : "music", c.file));
            if (c.kind == SOUND)
                mRegistry->readSoundsList(lines);
            else
                mRegistry->readMusicList(lines);
            play(*mRegistry, c.kind == MUSIC ? c.file : std::string());
        }
    }

private:
    void whole()
    {
        std::unique_ptr<Asset> asset(new Asset(Asset::NO_GL));
        gAsset = asset.get();
        std::unique_ptr<GUI> gui(new GUI);
        gGUI = gui.get();
        asset->init();
        LightManager::instance()->setMaxLightsPerNode(asset->mMaxLightsPerNode);
        std::vector<std::string> levels = asset->mLevels;
        levels.push_back("tutorial.qvl");
        for (const std::string& level : levels)
            useLevel(*asset, level);
        for (const auto& material : asset->mMaterials)
        {
            osg::ref_ptr<osg::StateSet> terrain = new osg::StateSet;
            asset->setupMaterial(material.first, terrain.get());
        }
        if (mSound)
            play(*asset, std::string());
        gGUI = nullptr;
        gui.reset();
        gAsset = mRegistry.get();
    }

    // A model file through the models list, or as the code names it.
    void readModels(const std::string& file)
    {
        if (file.find('/') == std::string::npos)
            mRegistry->loadNode(fs::path(file).stem().string(), file);
        std::istringstream lines(linesNaming("models", file));
        mRegistry->readModelsList(lines);
    }

    // What the menus and a level's start take from the registry for a
    // level: its name and its cross-section picture.
    static void useLevel(Asset& asset, const std::string& level)
    {
        asset.getLevelName(level);
        std::stringstream text;
        if (!Asset::openFileForLoading(osgDB::findDataFile(level), text))
            return;
        std::string key, file;
        while (text >> key)
            if (key == "cross_section_texture" && text >> file)
                asset.loadCrossSectionTexture(file);
    }

    // Every sound once, then the damaged track (or, when the list is the
    // damaged file, the first track of each list) until it has loaded.
    void play(Asset& asset, const std::string& damagedTrack)
    {
        for (const auto& entry : asset.mSounds)
            mSound->playWithNoSpatialization(entry.second, 1.0f, 0.0f);
        mSound->update();
        for (const auto& list : asset.mMusic)
            for (const std::string& track : list.second)
            {
                const size_t n = damagedTrack.size();
                const bool damaged = track.size() >= n && track.compare(track.size() - n, n, damagedTrack) == 0;
                if (damagedTrack.empty() ? track != list.second.front() : !damaged)
                    continue;
                mSound->startMusic({track});
                bool loaded = false;
                for (int i = 0; i < 1000 && !loaded; ++i)
                {
                    const bool wasLoading = mSound->mLoading;
                    mSound->update();
                    loaded = wasLoading && !mSound->mLoading;
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
            }
        mSound->startMusic({"none"});
        mSound->update();
        mSound->stopSounds();
    }

    std::unique_ptr<SoundManager> mSound;
    std::unique_ptr<Asset> mRegistry;
    std::unique_ptr<Asset> mCompiler;  // compiles its programs
};

// Whether the log names the file: quoted, alone or at the end of a path.
bool names(const std::string& log, const std::string& file)
{
    const std::string base = fs::path(file).filename().string();
    return log.find("\"" + file + "\"") != std::string::npos || log.find("/" + base + "\"") != std::string::npos ||
           log.find("\"" + base + "\"") != std::string::npos;
}

// Runs its share of the cases (every step-th from `first`) and reports on a
// pipe: "begin i" before a case, "end i named" after it.
void work(const std::vector<Case>& cases, size_t first, size_t step, int out, const std::string& scratch)
{
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::string logPath = scratch + "/log";
    // The library's warnings, or a sanitizer's report, for a failure message.
    const int errors = open((scratch + "/stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(errors, STDERR_FILENO);
    close(errors);
    GLContext gl;
    DataFarm farm(scratch + "/data");
    osgDB::Registry::instance()->setDataFilePathList(farm.dir().string());
    gConfigDir = scratch + "/";
    StartUp startUp;
    for (size_t i = first; i < cases.size(); i += step)
    {
        const std::string begin = "begin " + std::to_string(i) + "\n";
        if (write(out, begin.data(), begin.size()) < 0)
            _exit(1);
        farm.damage(cases[i]);
        // Each case starts as a fresh process would: the library keeps fonts
        // and pictures it has read by file name.
        osgDB::Registry::instance()->clearObjectCache();
        // The whole standard output is the log, as in the game.
        std::cout.flush();
        std::fflush(stdout);
        const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(log, STDOUT_FILENO);
        close(log);
        startUp.run(cases[i]);
        std::cout.flush();
        std::fflush(stdout);
        const bool named = names(readWholeFile(logPath), cases[i].file);
        farm.repair(cases[i]);
        const std::string end = "end " + std::to_string(i) + " " + (named ? "1" : "0") + "\n";
        if (write(out, end.data(), end.size()) < 0)
            _exit(1);
    }
}

struct Worker
{
    pid_t pid = -1;
    int in = -1;
    std::string pending;  // an unfinished line
    long current = -1;    // the case begun and not ended
    std::chrono::steady_clock::time_point since;
    std::string scratch;
};

// Runs every case in `n` workers. A worker that dies or stops answering is
// reported against its case and replaced for the cases after it.
std::vector<std::string> runInWorkers(const std::vector<Case>& cases, size_t n, std::chrono::seconds timeout)
{
    std::vector<std::string> failures;
    TempDir scratch;
    std::vector<Worker> workers(n);
    auto start = [&](size_t w, size_t first) {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        std::cout.flush();
        std::fflush(stdout);
        const std::string dir = scratch.file("w" + std::to_string(w) + "-" + std::to_string(first));
        fs::create_directories(dir);
        const pid_t pid = fork();
        if (pid == 0)
        {
            close(fds[0]);
            // Nothing may return into the test framework from here.
            try
            {
                work(cases, first, n, fds[1], dir);
            }
            catch (const std::exception& e)
            {
                std::cerr << e.what() << std::endl;
                _exit(2);
            }
            _exit(0);
        }
        close(fds[1]);
        workers[w] = Worker();
        workers[w].pid = pid;
        workers[w].in = fds[0];
        workers[w].since = std::chrono::steady_clock::now();
        workers[w].scratch = dir;
    };
    for (size_t w = 0; w < n; ++w)
        start(w, w);

    while (true)
    {
        std::vector<pollfd> fds;
        std::vector<size_t> owners;
        for (size_t w = 0; w < n; ++w)
            if (workers[w].in >= 0)
            {
                fds.push_back({workers[w].in, POLLIN, 0});
                owners.push_back(w);
            }
        if (fds.empty())
            break;
        poll(fds.data(), fds.size(), 200);
        for (size_t k = 0; k < fds.size(); ++k)
        {
            Worker& worker = workers[owners[k]];
            bool ended = false;
            if (fds[k].revents)
            {
                char buffer[512];
                const ssize_t got = read(worker.in, buffer, sizeof(buffer));
                ended = got <= 0;
                if (got > 0)
                    worker.pending.append(buffer, static_cast<size_t>(got));
            }
            for (size_t eol; (eol = worker.pending.find('\n')) != std::string::npos;)
            {
                std::istringstream line(worker.pending.substr(0, eol));
                worker.pending.erase(0, eol + 1);
                std::string word;
                long i = -1;
                int named = 0;
                line >> word >> i;
                if (word == "begin")
                {
                    worker.current = i;
                    worker.since = std::chrono::steady_clock::now();
                    continue;
                }
                line >> named;
                worker.current = -1;
                const Case& c = cases[static_cast<size_t>(i)];
                if (!named && (c.damage == MISSING || halfIsNoticed(c.kind)))
                    failures.push_back(c.name() + ": the log does not name the file");
            }
            const bool late = worker.current >= 0 && std::chrono::steady_clock::now() - worker.since > timeout;
            if (!ended && !late)
                continue;
            if (late)
                kill(worker.pid, SIGKILL);
            int status = 0;
            waitpid(worker.pid, &status, 0);
            close(worker.in);
            worker.in = -1;
            if (worker.current < 0 && !late && WIFEXITED(status) && WEXITSTATUS(status) == 0)
                continue;
            const long i = worker.current;
            const std::string what = late ? "hangs"
                                   : WIFSIGNALED(status) ? std::string("crashes with signal ") + strsignal(WTERMSIG(status))
                                                         : "ends with status " + std::to_string(WEXITSTATUS(status));
            failures.push_back((i >= 0 ? cases[static_cast<size_t>(i)].name() : std::string("a worker")) + ": " + what +
                               "\n" + tailOf(worker.scratch + "/stderr"));
            if (i >= 0 && static_cast<size_t>(i) + n < cases.size())
                start(owners[k], static_cast<size_t>(i) + n);
        }
    }
    return failures;
}

// LSAN_OPTIONS for the game with one more suppression: the picture
// reader's library leaks the rows of a picture it gives up on, which is
// what a cut picture makes it do. Empty without the leak checker.
std::string leakOptions(const std::string& scratch)
{
    const char* old = std::getenv("LSAN_OPTIONS");
    if (!old)
        return std::string();
    std::string options, suppressions;
    std::istringstream parts(old);
    for (std::string part; std::getline(parts, part, ':');)
    {
        if (part.compare(0, 13, "suppressions=") == 0)
            suppressions = readWholeFile(part.substr(13));
        else if (!part.empty())
            options += ":" + part;
    }
    const std::string file = scratch + "/lsan.supp";
    std::ofstream(file) << suppressions << "\nleak:osgdb_png.so\n";
    return "LSAN_OPTIONS=suppressions=" + file + options;
}

// The real game on a damaged data directory: it reaches the menus and ends
// with status 0 on SIGTERM, or ends by itself with status 1 and a message.
class GameRun
{
public:
    GameRun(const Case& c, const std::string& scratch)
        : mCase(c), mScratch(scratch), mFarm(scratch + "/data"),
          mLog(scratch + "/config/marrowgate/quellvane/logfile.txt")
    {
        mFarm.damage(c);
        // Everything the child needs is made before the fork: it only
        // redirects and starts the game.
        std::vector<std::string> env = {"OSG_FILE_PATH=" + mFarm.dir().string(),
                                        "XDG_CONFIG_HOME=" + scratch + "/config", "SDL_AUDIODRIVER=dummy",
                                        leakOptions(scratch)};
        for (char** e = environ; *e; ++e)
        {
            const std::string entry = *e;
            const std::string key = entry.substr(0, entry.find('='));
            if (key != "OSG_FILE_PATH" && key != "XDG_CONFIG_HOME" && key != "SDL_AUDIODRIVER" &&
                key != "LSAN_OPTIONS")
                env.push_back(entry);
        }
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(&e[0]);
        envp.push_back(nullptr);
        const std::string binary = gameBinary();
        char* argv[] = {const_cast<char*>(binary.c_str()), nullptr};
        const int out = open((scratch + "/terminal").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        std::cout.flush();
        std::fflush(stdout);
        mPid = fork();
        if (mPid == 0)
        {
            dup2(out, STDOUT_FILENO);
            dup2(out, STDERR_FILENO);
            execve(argv[0], argv, envp.data());
            _exit(127);
        }
        close(out);
        mStart = std::chrono::steady_clock::now();
    }

    // A run the test leaves early must not outlive it.
    ~GameRun()
    {
        if (mPid > 0 && !mOver && kill(mPid, SIGKILL) == 0)
            waitpid(mPid, nullptr, 0);
    }
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    // Looks once; true when the run is over (then result() tells).
    bool poll()
    {
        int status = 0;
        if (waitpid(mPid, &status, WNOHANG) == mPid)
        {
            mOver = true;
            finish(status);
            return true;
        }
        if (!mMenus && readWholeFile(mLog).find("GUI mode = 2") != std::string::npos)
        {
            mMenus = true;
            kill(mPid, SIGTERM);
        }
        if (std::chrono::steady_clock::now() - mStart > std::chrono::seconds(120))
        {
            kill(mPid, SIGKILL);
            waitpid(mPid, &status, 0);
            mOver = true;
            mResult = mCase.name() + ": the game hangs";
            return true;
        }
        return false;
    }
    const std::string& result() const { return mResult; }

private:
    void finish(int status)
    {
        if (WIFSIGNALED(status))
        {
            mResult = mCase.name() + ": the game crashes with signal " + strsignal(WTERMSIG(status)) + "\n" +
                      tailOf(mScratch + "/terminal");
            return;
        }
        const int code = WEXITSTATUS(status);
        if (mMenus && code == 0)
        {
            if (!names(readWholeFile(mLog), mCase.file) && (mCase.damage == MISSING || halfIsNoticed(mCase.kind)))
                mResult = mCase.name() + ": the game's log does not name the file";
            return;
        }
        if (!mMenus && code == 1 && !readWholeFile(mScratch + "/terminal").empty())
            return;
        // The leak checker stops every thread at the very end; a library's
        // thread winding down then can crash the checker itself. The game
        // had shut down cleanly by then.
        if (mMenus && readWholeFile(mLog).find("Quitting SDL... quit. ") != std::string::npos &&
            readWholeFile(mScratch + "/terminal").find("LeakSanitizer has encountered a fatal error") !=
                std::string::npos)
            return;
        mResult = mCase.name() + ": the game ends with status " + std::to_string(code) +
                  (mMenus ? "" : " before the menus") + "\n" + tailOf(mScratch + "/terminal");
    }

    Case mCase;
    std::string mScratch;
    DataFarm mFarm;
    std::string mLog;
    pid_t mPid = -1;
    std::chrono::steady_clock::time_point mStart;
    bool mMenus = false;
    bool mOver = false;
    std::string mResult;
};
} // namespace

TEST(HostileData, EveryMissingOrCutFileIsSurvivedAndNamed)
{
    if (GLContext::noDisplay())
        GTEST_SKIP() << "no X display for the game's window";
    const std::vector<Case> cases = allCases();
    ASSERT_GT(cases.size(), 200u) << "the built data directory looks empty";
    for (const std::string& failure : runInWorkers(cases, 4, std::chrono::seconds(120)))
        ADD_FAILURE() << failure;

    // The real game, without the lists that shape what it has and on one
    // file of each other kind the menus use, a few at a time.
    const std::vector<Case> inGame = {
        {LIST, "levels", MISSING},       {LIST, "models", MISSING},       {LIST, "sounds", MISSING},
        {MODEL, "title.osg", HALF},      {SHADER, "master.vert", MISSING}, {TEXTURE, "tex/title.png", HALF},
        {FONT, "Quellvane.ttf", HALF},   {MUSIC, "mus/menu.ogg", HALF},
    };
    TempDir scratch;
    std::vector<std::unique_ptr<GameRun>> running;
    for (size_t next = 0; next < inGame.size() || !running.empty();)
    {
        while (running.size() < 4 && next < inGame.size())
        {
            const std::string dir = scratch.file("game" + std::to_string(next));
            fs::create_directories(dir);
            running.emplace_back(new GameRun(inGame[next++], dir));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        for (auto it = running.begin(); it != running.end();)
        {
            if (!(*it)->poll())
            {
                ++it;
                continue;
            }
            if (!(*it)->result().empty())
                ADD_FAILURE() << (*it)->result();
            it = running.erase(it);
        }
    }
}
