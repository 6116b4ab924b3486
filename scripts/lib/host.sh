# Sourced by the scripts: what differs between a Mac and Linux for them.
# Written for a Mac's bash 3.2 and BSD tools as much as for Debian's.

# The CPU count, for parallel builds and test runs.
cpu_count() {
  if [ "$(uname -s)" = Darwin ]; then
    sysctl -n hw.ncpu
  else
    nproc
  fi
}

# The programs over the simulated desktop, as CMake targets. On a Mac
# sync-helper and ax-capture drive the real desktop (the user's Premiere), so
# the scripts build and run the same programs over the simulation, which carry
# -sim there; elsewhere the programs people build are the simulated ones.
# ax-explain reads files only and is the same everywhere.
if [ "$(uname -s)" = Darwin ]; then
  sim_sync_helper=sync-helper-sim
  sim_ax_capture=ax-capture-sim
else
  sim_sync_helper=sync-helper
  sim_ax_capture=ax-capture
fi

# Where a build folder ($1) puts them.
sim_sync_helper_in() { echo "$1/$sim_sync_helper"; }
sim_ax_capture_in() { echo "$1/capture/$sim_ax_capture"; }

# The benchmarks' switch for a script that configures the build folder $1
# only to build one program there: off in a new folder (Google Benchmark need
# not be installed for that), otherwise as the folder has it, so that the
# benchmarks configured there by hand (bench/README.md) stay configured.
bench_switch() {
  [ -f "$1/CMakeCache.txt" ] || echo -DVELLORAN_BENCH=OFF
}

# Whether there is a real desktop, with a Premiere a person uses: only on a
# Mac. There ax-capture reads it; the field tools that read files only
# (ax-explain, ax-redact) are the same everywhere.
has_real_desktop() { [ "$(uname -s)" = Darwin ]; }
real_ax_capture_in() { echo "$1/capture/ax-capture"; }
ax_explain_in() { echo "$1/explain/ax-explain"; }
ax_redact_in() { echo "$1/redact/ax-redact"; }

# GNU time, through which scripts/lib/measure reads a program's peak memory
# on Linux; Debian installs it on demand. A Mac's kernel gives the peak
# itself (its /usr/bin/time is BSD's, with other options).
need_gnu_time() {
  [ "$(uname -s)" != Darwin ] || return 0
  [ ! -x /usr/bin/time ] || return 0
  local as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  DEBIAN_FRONTEND=noninteractive ${as_root[@]+"${as_root[@]}"} apt-get install -y --no-install-recommends time
}
