sub Wf1_Sys_C_REQUEST()
if Wf1.ParentPath = 1 then
 if StartComp (Wf2, Wf1, Wf1, 0, 0, 0, 1, "Initiate", 0, AD) = 1 then
end if
end if

end sub

sub Wf1_Sys_P_AGREE()
if Wf1.ParentPath = 1 then
ChildPathStarted Rende1, Wf1, "In"
Split1_TriggerAllPaths 1
end if

end sub

sub Wf1_Sys_NEGOTIATION()
if Wf1.ParentPath = 1 then
 CompletionOfSubPath Wf2, Wf1, 1, 1, "Report Completion", 0, AD
end if

end sub

sub Wf1_Sys_PERFORMANCE()
if Wf1.ParentPath = 1 then
 CompletionOfSubPath Rende1, Wf1, 1, 2, "Declare Satisfaction", 0, AD
end if

end sub

sub Wf1_Sys_CLOSED_SATISFIED()
BPStateName = "BPS_COMPLETED"

end sub

sub Wf1_Sys_CLOSED_CANCELED()
BPStateName = "BPS_COMPLETED"

end sub

sub Wf1_Sys_CLOSED_DECLINED()
BPStateName = "BPS_COMPLETED"

end sub

sub Wf1_Sys_CLOSED_REVOKED()
BPStateName = "BPS_COMPLETED"

end sub

sub Wf2_Sys_CLOSED_SATISFIED()
if Wf2.ParentPath = 1 then
ReportParent Wf2, Wf1, 1, 1, 0
end if

end sub

sub Wf3_Sys_P_DECLINE()
if Wf3.ParentPath = 1 then
DecRend_Rende1 Wf3, Wf1, 1, 1
end if

end sub

sub Wf3_Sys_C_DEC_SAT()
if Wf3.ParentPath = 1 then
DecRend_Rende1 Wf3, Wf1, 1, 1
end if

end sub

sub Wf3_Sys_C_CANCEL()
if Wf3.ParentPath = 1 then
DecRend_Rende1 Wf3, Wf1, 1, 1
end if

end sub

sub Wf3_Sys_P_REVOKE()
if Wf3.ParentPath = 1 then
DecRend_Rende1 Wf3, Wf1, 1, 1
end if

end sub

sub Wf3_Sys_C_DECLINE_COUNTEROFF()
if Wf3.ParentPath = 1 then
DecRend_Rende1 Wf3, Wf1, 1, 1
end if

end sub

sub Wf3_Sys_CLOSED_SATISFIED()
if Wf3.ParentPath = 1 then
ReportToRendezvous Rende1, Wf3, 1
end if
if Wf3.ParentPath = 1 then
UpdateRendezDepPathStatus Wf3, Rende1, 1, 1
end if

end sub

sub Wf3_Sys_CLOSED_CANCELED()
if Wf3.ParentPath = 1 then
UpdateRendezDepPathStatus Wf3, Rende1, 1, 1
end if

end sub

sub Wf3_Sys_CLOSED_DECLINED()
if Wf3.ParentPath = 1 then
UpdateRendezDepPathStatus Wf3, Rende1, 1, 1
end if

end sub

sub Wf3_Sys_CLOSED_REVOKED()
if Wf3.ParentPath = 1 then
UpdateRendezDepPathStatus Wf3, Rende1, 1, 1
end if

end sub

sub Wf4_Sys_P_DECLINE()
if Wf4.ParentPath = 1 then
DecRend_Rende1 Wf4, Wf1, 1, 1
end if

end sub

sub Wf4_Sys_C_DEC_SAT()
if Wf4.ParentPath = 1 then
DecRend_Rende1 Wf4, Wf1, 1, 1
end if

end sub

sub Wf4_Sys_C_CANCEL()
if Wf4.ParentPath = 1 then
DecRend_Rende1 Wf4, Wf1, 1, 1
end if

end sub

sub Wf4_Sys_P_REVOKE()
if Wf4.ParentPath = 1 then
DecRend_Rende1 Wf4, Wf1, 1, 1
end if

end sub

sub Wf4_Sys_C_DECLINE_COUNTEROFF()
if Wf4.ParentPath = 1 then
DecRend_Rende1 Wf4, Wf1, 1, 1
end if

end sub

sub Wf4_Sys_CLOSED_SATISFIED()
if Wf4.ParentPath = 1 then
ReportToRendezvous Rende1, Wf4, 1
end if
if Wf4.ParentPath = 1 then
UpdateRendezDepPathStatus Wf4, Rende1, 1, 1
end if

end sub

sub Wf4_Sys_CLOSED_CANCELED()
if Wf4.ParentPath = 1 then
UpdateRendezDepPathStatus Wf4, Rende1, 1, 1
end if

end sub

sub Wf4_Sys_CLOSED_DECLINED()
if Wf4.ParentPath = 1 then
UpdateRendezDepPathStatus Wf4, Rende1, 1, 1
end if

end sub

sub Wf4_Sys_CLOSED_REVOKED()
if Wf4.ParentPath = 1 then
UpdateRendezDepPathStatus Wf4, Rende1, 1, 1
end if

end sub

sub Split1_TriggerAllPaths(PathId as Integer)
if PathId = 1 then
 if StartComp (Wf3, Wf1, Wf1, 0, 0, 0, 1, "Initiate", 0, AD) = 1 then
IncRend_Rende1 Wf3, Wf1, 1
end if
end if
if PathId = 1 then
 if StartComp (Wf4, Wf1, Wf1, 0, 0, 0, 1, "Initiate", 0, AD) = 1 then
IncRend_Rende1 Wf4, Wf1, 1
end if
end if

end sub

sub IncRend_Rende1 (SomeElder as ZantiroComponent, Parent as Workflow, EldersPath as Integer)
if Rende1.IsOpen = 0 then
    Exit Sub
End If
IncRendezDep SomeElder, Rende1
End Sub
sub DecRend_Rende1 (SomeElder as ZantiroComponent, Parent as Workflow, EldersPath as Integer, NoOfDeps as Integer)
if Rende1.IsOpen = 0 then
    Exit Sub
End If
DecRendezDepBy SomeElder, Rende1, NoOfDeps
End Sub
sub Rende1_Sys_Out()
if Rende1.ParentPath = 1 then
if Wf1.Waiting = 0 then
  if StartComp (Wf5, Wf1, Rende1, 0, 1, 0, 1, "Initiate", 0, AD) = 1 then
end if
else
 ReportParent Rende1, Wf1, 1, 2, 0
end if
end if

end sub

sub Rende1_Sys_Underway()
if Rende1.ParentPath = 1 then
if AllDependencyOverNow(Rende1, 1) <> 0 then
 Rende1.Act "Out"

end if
end if

end sub

