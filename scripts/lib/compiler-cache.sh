# Sourced by the build scripts. Sets `compiler_cache` to the CMake arguments that put ccache in front
# of the compilers when it is installed (scripts/setup installs it), so a fresh clone on a machine that
# built this code before recompiles only what changed. TD_CCACHE=0 turns it off.
# Paths under the checkout are hashed relative to it, so clones at different places share entries.
compiler_cache=()
if [ "${TD_CCACHE:-1}" != 0 ] && command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
  export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"
  compiler_cache=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
else
  compiler_cache=(-UCMAKE_C_COMPILER_LAUNCHER -UCMAKE_CXX_COMPILER_LAUNCHER)
fi
