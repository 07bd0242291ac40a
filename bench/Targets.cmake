# The browser build's targets: one program, bench_targets, in the Linux build and in the
# browser build alike (bench/side-by-side builds and runs both). Its frames are the tracking
# tests' pictures and video as raw 8-bit grey, written by ffmpeg at the build, so that both
# builds read the same bytes.
set(saude_bench_data ${CMAKE_SOURCE_DIR}/tests/tracking/data)
set(saude_bench_frames ${CMAKE_BINARY_DIR}/bench-frames)
set(saude_bench_frame_files "")
foreach(entry frames/p00001.jpg frames/n00001.jpg videos/v0.mp4)
  get_filename_component(stem ${entry} NAME_WE)
  set(output ${saude_bench_frames}/${stem}.grey)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${saude_bench_frames}
    COMMAND ffmpeg -v error -y -i ${saude_bench_data}/${entry} -f rawvideo -pix_fmt gray
            ${output}
    DEPENDS ${saude_bench_data}/${entry}
    VERBATIM)
  list(APPEND saude_bench_frame_files ${output})
endforeach()
add_custom_target(bench_frames DEPENDS ${saude_bench_frame_files})

add_executable(bench_targets ${CMAKE_SOURCE_DIR}/bench/TargetsBench.cpp)
target_link_libraries(bench_targets PRIVATE saude_scenes saude_tracking benchmark::benchmark)
target_include_directories(bench_targets PRIVATE ${CMAKE_SOURCE_DIR})
add_dependencies(bench_targets bench_frames)
target_compile_definitions(bench_targets PRIVATE SAUDE_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                                 SAUDE_BENCH_FRAMES="${saude_bench_frames}")
if(EMSCRIPTEN)
  # Node's file system for the assets, the frames and the store's folder; the link's own
  # optimisations too, which the test programs leave out.
  target_link_options(bench_targets PRIVATE -sNODERAWFS=1 -O3)
endif()
