/* A flat .COM image: DOS loads it at offset 100h of one 64 KiB segment and puts the stack at
   the top of that segment. */
OUTPUT_FORMAT(binary)
OUTPUT_ARCH(i386)
ENTRY(_start)

SECTIONS
{
  . = 0x100;
  .text : { *(.start) *(.text .text.*) }
  .rodata : { *(.rodata .rodata.*) }
  .data : { *(.data .data.*) }
  .bss (NOLOAD) : { __bss_start = .; *(.bss .bss.*) *(COMMON) __bss_end = .; }
  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) }
}

/* Leave 4 KiB under the top of the segment for the stack. */
ASSERT(__bss_end <= 0xF000, "ALLABARN.COM outgrows a .COM: its image and data pass F000h")
