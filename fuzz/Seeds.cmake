# Where each fuzz target's seeds are: its own folder fuzz/seeds/<target>/,
# and test-fixture folders that double as seeds (so fixtures are not kept
# twice). Included by fuzz/CMakeLists.txt and by the seed check
# (CheckSeeds.cmake), so both look in the same places.
function(quarvin_fuzz_seed_dirs root name out)
  set(_fixtures_krl_fuzz ${root}/tests/extlib/krl/data)
  set(_fixtures_metafile_fuzz ${root}/resources/images)
  set(${out} ${root}/fuzz/seeds/${name} ${_fixtures_${name}} PARENT_SCOPE)
endfunction()
