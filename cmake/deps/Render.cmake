# The compositor's GPU layer: OpenGL 4.3 core over EGL, entry points through libepoxy.
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
target_link_libraries(TavrinCore PUBLIC PkgConfig::EPOXY PkgConfig::EGL)
# Face detection for the camera's face tracking: OpenCV's cascade classifier with the cascades of opencv-data.
find_package(OpenCV REQUIRED COMPONENTS core imgproc objdetect)
target_link_libraries(TavrinCore PRIVATE opencv_objdetect)
