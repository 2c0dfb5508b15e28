#pragma once

// Where the device SDK's libraries cannot be opened at run time (a browser), their entry points
// are linked into the program and listed here instead: one row per entry point, the library's
// short name ("zogame", "zosdk") and the entry's name, ended by a row of nulls. The substitute
// defines the table; the game's loader and the host look names up in it as they would with dlsym.
struct LinkedEntry {
    const char* library;
    const char* name;
    void* address;
};

extern const LinkedEntry kLinkedSdkEntries[];

// The address of `name` in `library`, or nullptr when the table has no such row.
void* FindLinkedEntry(const char* library, const char* name);
// Whether any row belongs to `library`.
bool HasLinkedLibrary(const char* library);
