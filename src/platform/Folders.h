#pragma once
// The user's folders and the folder helpers. XDG variables that hold a
// relative path are ignored, as the XDG rules say. Folder paths come back
// without a trailing "/", except GetDataFolder; a folder under the home
// folder is empty when no home folder is known.
#include <string>

namespace plat {

// The home folder: $HOME, else the password database's entry.
std::string HomeFolder();
// $XDG_CONFIG_HOME, else ~/.config.
std::string ConfigFolder();
// $XDG_DATA_HOME, else ~/.local/share. Stands in for the common
// application-data folder.
std::string DataHomeFolder();
// $XDG_DESKTOP_DIR, else XDG_DESKTOP_DIR of $XDG_CONFIG_HOME/user-dirs.dirs,
// else ~/Desktop when it exists; empty when there is none.
std::string DesktopFolder();
// $XDG_RUNTIME_DIR, else /tmp/tessaline-<uid>, made 0700 and refused (empty
// result) when it is a link, another user's, or open to others.
std::string RuntimeFolder();

// The program's data folder (where profiles and developer files go). Empty
// means the working folder; a non-empty value ends in "/" (one is added).
void SetDataFolder(const std::string& folder);
std::string GetDataFolder();

// Creates the folder and every missing parent (with mode, less the umask).
// True when it exists after.
bool MakeDirectories(const std::string& path, unsigned mode = 0777);
// Deletes a folder with everything in it. Refuses (false, nothing deleted)
// an empty path, "/", a path ending in "." or "..", a link and anything
// that is not a folder. Links inside are removed themselves, never
// followed. False when anything could not be deleted.
bool DeleteFolderTree(const std::string& path);

} // namespace plat
