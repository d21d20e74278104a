# veltra_pack_assets(<stem> <folder> <out-var> [BYTE_ARRAYS]): packs <folder> into generated <stem>.cpp, which
# defines `const veltra::assets::AssetTable& embedded_assets() noexcept`. The folder is read at build time
# (never globbed at configure time); a stamp of its listing decides when to pack again.
function(veltra_pack_assets name dir out_var)
  set(gen "${CMAKE_CURRENT_BINARY_DIR}/generated")
  set(stamp "${gen}/${name}.stamp")
  set(out "${gen}/${name}.cpp")
  add_custom_target(${name}_stamp
    COMMAND ${CMAKE_COMMAND} -E make_directory "${gen}"
    COMMAND ${CMAKE_COMMAND} -DDIR=${dir} -DSTAMP=${stamp} -P "${VELTRA_HOST_DIR}/cmake/dir_stamp.cmake"
    BYPRODUCTS "${stamp}"
    COMMENT "Checking ${dir} for changes"
    VERBATIM)
  set(format "")
  # MSVC caps string literals at 64 KiB, so its builds get the data as byte arrays.
  if(MSVC OR "BYTE_ARRAYS" IN_LIST ARGN)
    set(format --byte-arrays)
  endif()
  add_custom_command(
    OUTPUT "${out}"
    COMMAND asset_packer --in "${dir}" --out "${out}" --name embedded_assets --gperf "${GPERF_EXECUTABLE}" ${format}
    DEPENDS asset_packer "${stamp}" ${name}_stamp
    COMMENT "Packing ${dir}"
    VERBATIM)
  set(${out_var} "${out}" PARENT_SCOPE)
endfunction()
