/* The small-model MS-DOS .EXE: a 32-byte MZ header that this script writes, the code (its own
   segment, offsets from 0), then the data (the next paragraph's segment, offsets from 0 again:
   DS = ES = SS there). The zeroed data and the stack follow in the same 64 KiB, which DOS
   allocates from the header's minimum; nothing is relocated, as no segment is named in the
   code. The code and the data overlap in their offsets: the linker's check of that is off. */
OUTPUT_FORMAT(elf32-i386)
ENTRY(_start)
__stack_top = 0xFFF0;
SECTIONS {
  .header 0 : AT(0) {
    SHORT(0x5A4D)                        /* "MZ" */
    SHORT(__image_size % 512)            /* bytes in the last 512-byte page */
    SHORT((__image_size + 511) / 512)    /* pages */
    SHORT(0)                             /* relocations */
    SHORT(2)                             /* the header's paragraphs */
    SHORT(__extra_paragraphs)            /* the least memory past the image */
    SHORT(__extra_paragraphs)            /* the most: no more than it needs */
    SHORT(__code_paragraphs)             /* SS, from the image's start */
    SHORT(__stack_top)                   /* SP */
    SHORT(0)                             /* checksum, unused */
    SHORT(_start)                        /* IP */
    SHORT(0)                             /* CS */
    SHORT(0x1C)                          /* where relocations would be */
    SHORT(0)                             /* overlay */
    . = 32;
  }
  .text 0 : AT(32) {
    *(.startup)
    *(.text .text.*)
    . = ALIGN(16);
  }
  __code_paragraphs = SIZEOF(.text) / 16;
  .data 0 : AT(32 + SIZEOF(.text)) {
    /* Nothing lives at offset 0, so no object's address is a null pointer. */
    LONG(0) LONG(0) LONG(0) LONG(0)
    *(.rodata .rodata.*)
    __init_array_start = .;
    KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
    KEEP(*(.init_array .ctors))
    __init_array_end = .;
    *(.data .data.*)
    . = ALIGN(16);
  }
  __image_size = 32 + SIZEOF(.text) + SIZEOF(.data);
  .bss (NOLOAD) : {
    __bss_start = .;
    *(.bss .bss.*)
    *(COMMON)
    . = ALIGN(16);
    __bss_end = .;
  }
  __stack_limit = __bss_end;
  __extra_paragraphs = (0x10000 - SIZEOF(.data)) / 16;
  ASSERT(SIZEOF(.text) <= 0x10000, "the code is larger than its 64 KiB segment")
  ASSERT(__bss_end + 0x4000 <= __stack_top, "the data leave less than 16 KiB of stack")
  /DISCARD/ : { *(.comment) *(.note.*) *(.eh_frame*) *(.gcc_except_table*) *(.fini_array*) *(.dtors) }
}
