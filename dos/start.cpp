// Start-up of ALLABARN.COM. DOS enters at offset 100h with every segment register on the
// program's one segment. The compiled code needs a 386, so the first instructions, which any
// 8086 runs, refuse an older processor; then the upper half of ESP is cleared for 32-bit
// addressing, .bss is zeroed, main is called and its result ends the program through AH=4Ch.
asm(R"(
  .section .start, "ax"
  .code16
  .globl _start
_start:
  pushf
  pop %ax
  mov %ax, %cx
  and $0x0fff, %ax              # an 8086 keeps flag bits 12-15 set
  push %ax
  popf
  pushf
  pop %ax
  and $0xf000, %ax
  cmp $0xf000, %ax
  je .Lold_processor
  mov %cx, %ax
  or $0xf000, %ax               # a 286 in real mode keeps them clear
  push %ax
  popf
  pushf
  pop %ax
  test $0xf000, %ax
  jz .Lold_processor
  push %cx
  popf

  movzwl %sp, %esp
  cld
  mov $__bss_start, %di
  mov $__bss_end, %cx
  sub %di, %cx
  xor %al, %al
  rep stosb
  calll main
  mov $0x4c, %ah
  int $0x21

.Lold_processor:
  mov $0x40, %ah
  mov $2, %bx
  mov $.Lmessage_end - .Lmessage, %cx
  mov $.Lmessage, %dx
  int $0x21
  mov $0x4c01, %ax
  int $0x21
.Lmessage:
  .ascii "ALLABARN: needs a 386 or later\r\n"
.Lmessage_end:
  .code16gcc
)");
