sub Wf0_Sys_Submit()
AD.CompleteBy = ZtDate("2024-05-01")
AD.RespondBy = ZtDate("2024-04-20") + 2
AD.Body = "Please review " & Wf0.Customer.Name
 if StartComp (Wf1, Wf0, Wf0, 0, 0, 1, 1, "Request", 1, AD) = 1 then
IncParentDep Wf1, Wf0, 1
IncRend_R1 Wf1, Wf0, 1
end if
 if StartComp (Comp1, Wf0, Wf0, 1, 0, 0, 2, "Review", 0, AD) = 1 then
end if
ChildPathStarted R1, Wf0, "In"
S1_TriggerAllPaths 3
if Wf0.ParentPath = 1 then
Wf2.Act "Agree"
end if
if Wf0.ParentPath = 2 then
AD.Body = "more"
 Wf2.Act "Report", AD
end if
if Wf1.Amount > 1000 then
 if StartComp (Wf2, Wf0, Wf1, 0, 1, 0, 4, "Request", 0, AD) = 1 then
end if
end if

end sub

sub Wf0_Sys_Completed()
BPStateName = "BPS_COMPLETED"

end sub

sub Wf1_BSys_Request()
Wf1.Customer = Wf0.Performer
Wf1.Performer = Concat(Wf0.Customer, Concat(Approver, Concat(Wf0.Owner, Comp1.Reviewer)))
Wf1.Observers = Concat(Manager, Id("Role:Clerk"))

end sub

sub Wf1_Sys_Completed()
if Wf1.ParentPath = 1 then
DecParentDepBy Wf1, Wf0, 1, 1
DecRend_R1 Wf1, Wf0, 1, 1
UpdateParentsChildPathStatus Wf1, Wf0, 1, 0
UpdateRendezDepPathStatus Wf1, R1, 1, 1
ReportParent Wf1, Wf0, 1, 1, 0
AD.Body = Wf1.Note
 CompletionOfSubPath Wf1, Wf0, 1, 1, "Report", 1, AD
end if
if Wf1.ParentPath = 4 then
if Wf1.Amount > 1000 and Wf1.Note <> "" then
 ReportParent Wf1, Wf0, 4, 2, 1
elseif Wf1.IsInState("Completed") then
 ReportImmToParent Wf0, 3, 1
 ComplOfImmSubPath Wf0, 3, "Report", 0, AD
else
 ReportToRendezvous R2, Wf1, 4
end if
end if

end sub

sub Comp1_Sys_Approved()
if Comp1.ParentPath = 0 then
Comp1.Review
DecParentDepBy Comp1, Wf0, 2, 1
ReportParent Comp1, Wf0, 2, 1, 1
end if

end sub

sub R1_Sys_In()
if R1.ParentPath = 1 then
if TriggerAllPaths(R1, 1) <> 0 then
 R1.Act "Out"
end if
ReportToRendezvous R2, R1, 1
DecParentDepBy R1, Wf0, 1, R1.ActiveChildren
R1.ActiveChildren = 0
end if

end sub

sub R2_Sys_Out()
if R2.ParentPath = 1 then
if AllDependencyOverNow(R2, 1) <> 0 then
 R2.Act "Out"
end if
end if

end sub

sub IncRend_R1 (SomeElder as ZantiroComponent, Parent as Workflow, EldersPath as Integer)
if R1.IsOpen = 0 then
    Exit Sub
End If
IncRendezDep SomeElder, R1
IncRend_R2 SomeElder, Parent, EldersPath
IncParentDep SomeElder, Parent, EldersPath
End Sub

sub DecRend_R1 (SomeElder as ZantiroComponent, Parent as Workflow, EldersPath as Integer, NoOfDeps as Integer)
if R1.IsOpen = 0 then
    Exit Sub
End If
DecRendezDepBy SomeElder, R1, NoOfDeps
DecRend_R2 SomeElder, Parent, EldersPath, NoOfDeps
DecParentDepBy SomeElder, Parent, EldersPath, NoOfDeps
End Sub

sub IncRend_R2 (SomeElder as ZantiroComponent, Parent as Workflow, EldersPath as Integer)
if R2.IsOpen = 0 then
    Exit Sub
End If
IncRendezDep SomeElder, R2
End Sub

sub DecRend_R2 (SomeElder as ZantiroComponent, Parent as Workflow, EldersPath as Integer, NoOfDeps as Integer)
if R2.IsOpen = 0 then
    Exit Sub
End If
DecRendezDepBy SomeElder, R2, NoOfDeps
End Sub

sub S1_TriggerAllPaths(PathId as Integer)
if PathId = 3 then
 if StartComp (Wf2, Wf0, Wf0, 0, 0, 1, 3, "Request", 0, AD) = 1 then
IncParentDep Wf2, Wf0, 3
end if
end if
if PathId = 5 then
if Total >= 10 then
Wf2.Act "Decline"
end if
end if

end sub

Sub Wf1_Agree()
    ' The designer's own moment script, renamed after its workflow.
    Dim Count As Integer
    Count = Wf1.Amount \ 100
    If Count > 3 Then Echo "Large order: " & Wf1.Note
    Wf1.Keyword1 = "Order"
End Sub
