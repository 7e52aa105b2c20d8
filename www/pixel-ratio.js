// SDL sizes the canvas's drawing buffer as its CSS size times the device pixel ratio, which it
// asks for here. The page may answer with fewer pixels than the screen has (Module.pixelRatio).
mergeInto(LibraryManager.library, {
  emscripten_get_device_pixel_ratio__sig: 'd',
  emscripten_get_device_pixel_ratio: function() {
    var screen = (typeof devicePixelRatio == 'number' && devicePixelRatio) || 1.0;
    return Module['pixelRatio'] ? Module['pixelRatio'](screen) : screen;
  },
});
