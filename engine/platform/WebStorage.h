// The browser keeps the data folder in memory and in the browser's persistent storage (IndexedDB,
// through emscripten's IDBFS): a finished file write stays in memory until the folder is synced.
// Persist asks the page to sync (app/web/pre.js: one transaction for every changed file, one sync
// at a time, another after it when more was written meanwhile). Does nothing off the browser.
#pragma once

namespace hr::WebStorage {

void Persist();

}  // namespace hr::WebStorage
