# Refuses an include that climbs out of its folder with "../": the compiler looks beside the including file before the
# include folders, so "../shell/ScreenFrame.h" from src/frames/ would reach a floor above past the folders that keep
# the floors. Run at configure time (included, TAVOLIN_SOURCE_DIR set) and as a test (cmake -D... -P).
set(climbing_includes)
foreach(tree src tests bench fuzz scripts)
    file(GLOB_RECURSE files ${TAVOLIN_SOURCE_DIR}/${tree}/*.h ${TAVOLIN_SOURCE_DIR}/${tree}/*.cpp
         ${TAVOLIN_SOURCE_DIR}/${tree}/*.c)
    foreach(file ${files})
        file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"][^\">]*\\.\\./")
        foreach(line ${lines})
            file(RELATIVE_PATH name ${TAVOLIN_SOURCE_DIR} ${file})
            list(APPEND climbing_includes "${name}: ${line}")
        endforeach()
    endforeach()
endforeach()
if(climbing_includes)
    list(JOIN climbing_includes "\n  " report)
    message(FATAL_ERROR "Includes are written by path from src/ (or tests/), never with \"../\":\n  ${report}")
endif()
