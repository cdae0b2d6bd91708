// A file-size limit (ulimit -f) is met as a full disk. By default the system kills a process
// whose write goes past the limit (SIGXFSZ), in the middle of whatever it was doing: a terminal
// left in key mode, a trace cut inside a line, a picture left half written. With the signal
// ignored the write fails instead (EFBIG), and every writer of the program already knows what
// to do when a write fails: the trace and the results are cut back to their last whole line or
// game, the pictures and the animation are removed, and the message and the status are those of
// a full disk.
#pragma once

namespace tolvek {

// Called first thing in the program, before any file is written or any thread started (so that
// every thread shares it).
void limite_taille_comme_disque_plein();

}  // namespace tolvek
