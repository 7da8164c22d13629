Sub A()
Dim w As Workflow
If w.IsInState("") Then w.Act "x" Else State = "y"
Select Case BP.Amount
Case 1 To 3, Is > 4
End Select
Do While w = BP: Loop
With w
.Act "a"
End With
End Sub
