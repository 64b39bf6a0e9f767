# One static library per layer, and a layer sees only the headers of the layers it links.
#
# Every include is written from src/ ("platform/engine/Log.h", "game/core/GameState.h"), so an
# include folder of src/ itself would let any file include any other. Instead each layer's
# include folder is a view in the build tree that holds only that layer's own folder (a link
# to the source), and a library gets the views of exactly the layers it links. An include of a
# layer a library does not link finds no file and the build stops there.
#
# Who may include whom is written in cmake/LayerRules.txt; the layer test checks every include
# against it, also the ones the views cannot catch (system headers, sub-folders of a layer).

set(VC_LAYER_VIEWS ${CMAKE_BINARY_DIR}/layer-headers)

# vc_layer_library(<target> <folder under src/>): a static library of every .cpp file in the
# folder and its sub-folders, with the folder's view as its public include folder.
function(vc_layer_library target folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp)
  add_library(${target} STATIC ${sources})

  set(view ${VC_LAYER_VIEWS}/${target})
  get_filename_component(parent ${view}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${folder} ${view}/${folder} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${view})
  target_link_libraries(${target} PRIVATE vc_warnings)
endfunction()
