// fsync in the console under node, whose files are node's own (NODERAWFS). Emscripten's form
// under ASYNCIFY looks for the mount of an in-memory file system, which these files have none
// of, and fails; this one flushes the file to the disk, as the Linux build's fsync does.
mergeInto(LibraryManager.library, {
  fd_sync__deps: ['$NODEFS'],
  fd_sync__sig: 'ii',
  fd_sync: function(fd) {
    try {
      require('fs').fsyncSync(SYSCALLS.getStreamFromFD(fd).nfd);
      return 0;
    } catch (error) {
      if (error instanceof FS.ErrnoError) return error.errno;
      if (!error.code) throw error;
      return NODEFS.convertNodeCode(error);
    }
  },
});
