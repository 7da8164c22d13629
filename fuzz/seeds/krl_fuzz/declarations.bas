Type T
 a(3) As Integer
End Type
Global Const K = &H1F + 2.5E3 Mod 3
Declare Function F Lib "x" Alias "y" (ByVal n%, s$) As Long
Function G#(Optional p As Variant, ParamArray q())
G = F(1, "a") _
 + 1
End Function
