// Start-up of ALLABARN.COM. DOS enters at offset 100h with every segment register on the
// program's one segment. First the memory block DOS gave the program must hold its image, .bss
// and stack (offset 2 of the program segment prefix is the segment where the block ends); the
// stack is then put at the top of that, above .bss. The compiled code needs a 386, so until the
// processor is known only 8086 instructions run, and they refuse an older one. Then the upper
// half of ESP is cleared for 32-bit addressing, .bss is zeroed, main is called and its result
// ends the program through AH=4Ch.
asm(R"(
  .section .start, "ax"
  .code16
  .globl _start
_start:
  mov 2, %ax
  mov %cs, %bx
  sub %bx, %ax                  # paragraphs in the block from the program segment prefix on
  cmp $__memory_paragraphs, %ax
  jb .Lno_memory
  mov $__stack_top, %sp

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

# Too little memory: the stack goes to the top of the block, fewer than 1000h paragraphs, so
# that the message and the exit write nothing beyond it.
.Lno_memory:
  mov $4, %cl
  shl %cl, %ax
  mov %ax, %sp
  mov $.Lno_memory_message, %dx
  mov $.Lno_memory_message_end - .Lno_memory_message, %cx
  jmp .Lrefuse
.Lold_processor:
  mov $.Lold_processor_message, %dx
  mov $.Lold_processor_message_end - .Lold_processor_message, %cx
.Lrefuse:
  mov $0x40, %ah
  mov $2, %bx
  int $0x21
  mov $0x4c01, %ax
  int $0x21
.Lno_memory_message:
  .ascii "ALLABARN: not enough memory\r\n"
.Lno_memory_message_end:
.Lold_processor_message:
  .ascii "ALLABARN: needs a 386 or later\r\n"
.Lold_processor_message_end:
  .code16gcc
)");
