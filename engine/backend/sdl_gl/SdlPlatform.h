// What a phone build takes from SDL before anything is loaded: content read through SDL's file API
// (the APK's assets on Android, the app bundle on iOS), where that content is, and the app's own
// writable folder. The desktop keeps the file system; tests use the reader on plain files.
#pragma once

#include <filesystem>
#include <optional>

#include "engine/platform/Screen.h"

namespace hr {

// Every later content read goes through SDL_RWFromFile.
void UseSdlAssetReader();
// The assets root as the SDL reader names it: "." on Android (paths inside the APK's assets), the
// bundle's "assets" folder on iOS, else the folder beside the program.
std::filesystem::path SdlAssetsRoot();
// The app's private writable folder (SDL_GetPrefPath); empty when SDL cannot tell.
std::filesystem::path SdlDataDir();

// The platform's screen insets (notch, home bar), from any thread: the phone shell calls it when its
// insets change (Android's WindowInsets callback runs on the activity's thread; on Android the JNI
// function Java_org_libsdl_app_SDLActivity_nativeHoopRunSetInsets forwards here). The window backend
// applies them on the game thread at its next event pump, so the screen never changes mid-frame.
void PostSafeAreaInsets(Screen::Insets insets);
// The insets posted since the last call, once (the backend's pump).
std::optional<Screen::Insets> TakePostedSafeAreaInsets();

}  // namespace hr
