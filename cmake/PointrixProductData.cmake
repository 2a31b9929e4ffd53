# The programs look for their product files beside the executable, so the
# build tree's bin/ gets links to data/ (edits show at once, no copy step).
function(pointrix_link_product_data)
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
    foreach(entry config.xml device language skin update)
        if(EXISTS ${CMAKE_SOURCE_DIR}/data/${entry} AND NOT EXISTS ${CMAKE_BINARY_DIR}/bin/${entry})
            file(CREATE_LINK ${CMAKE_SOURCE_DIR}/data/${entry} ${CMAKE_BINARY_DIR}/bin/${entry} SYMBOLIC)
        endif()
    endforeach()
endfunction()
pointrix_link_product_data()
