/* A flat .COM image: DOS loads it at offset 100h of one segment, and the start-up puts the
   stack above .bss once it knows the memory block holds them. */
OUTPUT_FORMAT(binary)
OUTPUT_ARCH(i386)
ENTRY(_start)

SECTIONS
{
  . = 0x100;
  .text : { *(.start) *(.text .text.*) }
  .rodata : { *(.rodata .rodata.*) }
  .data : { *(.data .data.*) }
  /* The stack lies above .bss, in the same section: a section of its own would be placed after
     the image's last byte, over .bss. */
  .bss (NOLOAD) : {
    __bss_start = .; *(.bss .bss.*) *(COMMON) __bss_end = .;
    . = ALIGN(4); . += 2048; __stack_top = .;
  }
  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) }
}

/* What the memory block must hold from the program segment prefix on, in paragraphs. */
__memory_paragraphs = (__stack_top + 15) / 16;

ASSERT(__stack_top < 0x10000, "ALLABARN.COM outgrows a .COM: its image, data and stack pass 64 KiB")
