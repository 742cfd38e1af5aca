// libvosk is made of its parts (see CMakeLists.txt).
