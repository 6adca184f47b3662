#pragma once
// Live tuning: the data files whose values may be read again while the game
// runs (constants.xml and localization.xml). The loading steps remember each
// file's contents as read; Reload reads again only the files that changed
// since, each after a checking pass, so a file broken while editing changes
// nothing. Alt+R with the debug keys on (GameApp::ReloadModifiedValues).
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class ValueReloader {
public:
    struct Tunable {
        std::string file;             // under "properties/"
        std::function<void()> read;   // the file's reader, filling the tables
    };

    // The game's tunable files and their readers.
    static std::vector<Tunable> GameFiles();

    // Called as a tunable file is read (any thread).
    static void Remember(const std::string& file);
    // Reads again every file that changed since it was remembered; the
    // names read go to reloaded. False when a changed file fails its check
    // (the parse error is reported and nothing of it is applied) or cannot
    // be read; the other files are still read.
    static bool Reload(const std::vector<Tunable>& files, std::vector<std::string>* reloaded = nullptr);
    // Forgets every remembered file.
    static void Forget();

private:
    static bool Fingerprint(const std::string& file, uint64_t& out);
    static std::mutex& Lock();
    static std::map<std::string, uint64_t>& Remembered();
};
