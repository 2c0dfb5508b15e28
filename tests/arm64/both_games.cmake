# What the arm64 scripts check first: both games and the emulator are there, and the scratch
# folder DATA is empty.
if(NOT EXISTS "${ARM64_GAME}")
  message(FATAL_ERROR "${ARM64_GAME} is missing: cmake --preset arm64 && cmake --build --preset arm64")
endif()
list(GET EMULATOR 0 qemu)
if(NOT EXISTS "${qemu}")
  message(FATAL_ERROR "qemu-aarch64 was not found (Debian: qemu-user; scripts/deps.sh --test installs it)")
endif()
file(REMOVE_RECURSE ${DATA})
file(MAKE_DIRECTORY ${DATA})
