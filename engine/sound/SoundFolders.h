#pragma once
// Folder changes of the sample and stream loaders, which load from the
// "sounds" folder of the program folder and return to the program folder.
#include <string>

// The folder "sounds" of the program folder (below the current folder while
// the program folder is not known).
std::string soundsFolder();

// On leaving the scope, changes to the program folder, or back to the folder
// current at the start of the scope while the program folder is not known.
class FolderReturn {
public:
    FolderReturn();
    ~FolderReturn();
    FolderReturn(const FolderReturn&) = delete;
    FolderReturn& operator=(const FolderReturn&) = delete;

private:
    std::string target_;
};
