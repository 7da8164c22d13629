' ---------------------------------------------------------------------------
' Workflow routines
' ---------------------------------------------------------------------------

' Starts or restarts Child as a sub-path of Parent; 0 when it already runs on
' this path and incarnation.
Function StartComp(Child As ZantiroComponent, Parent As ZantiroComponent, _
    Initiator As ZantiroComponent, StateBased As Integer, StartedByBrother As Integer, _
    WaitFlag As Integer, NewPathNo As Integer, StartingAct As String, bAD As Integer, _
    AD As ActData) As Integer
    StartComp = 0
    If StateBased = 1 Then
        If Child.IsInstantiated <> 0 And Child.ParentPath = NewPathNo And _
            Child.InheritedIncarnation = Parent.ChildIncarnation Then
            Exit Function
        End If
    End If
    If Child.IsInstantiated <> 0 Then
        If bAD <> 0 Then
            Child.ReStart StartingAct, AD
        Else
            Child.ReStart StartingAct
        End If
        Child.ChildIncarnation = Child.ChildIncarnation + 1
        Child.RestartCount = Child.RestartCount + 1
    Else
        If bAD <> 0 Then
            Child.Start StartingAct, AD
        Else
            Child.Start StartingAct
        End If
        Child.ChildIncarnation = 0
        Child.RestartCount = 0
    End If
    ' WaitFlag is kept for the caller: Parent.ActiveChildren = Parent.ActiveChildren + WaitFlag
    Child.ParentPath = NewPathNo
    If StartedByBrother = 1 Then
        Child.InheritedIncarnation = Initiator.InheritedIncarnation
    Else
        Child.InheritedIncarnation = Initiator.ChildIncarnation
    End If
    Child.Parent = Parent
    StartComp = 1
    Child.ChildPathStatus = CPS_RunningOK
End Function

' A child on CurrentPath of Parent has started.
Sub IncParentDep(Child As ZantiroComponent, Parent As ZantiroComponent, CurrentPath As Integer)
    If Child.ParentPath = CurrentPath And _
        Parent.ChildIncarnation = Child.InheritedIncarnation Then
        Parent.ActiveChildren = Parent.ActiveChildren + 1
        If Parent.ChildPathStatus = CPS_ToBeDetermined Then
            Parent.ChildPathStatus = CPS_RunningOK
        End If
    End If
End Sub

' NoOfDeps children on CurrentPath of Parent have ended.
Sub DecParentDepBy(Child As ZantiroComponent, Parent As ZantiroComponent, _
    CurrentPath As Integer, NoOfDeps As Integer)
    If Child.ParentPath = CurrentPath And _
        Parent.ChildIncarnation = Child.InheritedIncarnation Then
        Parent.ActiveChildren = Parent.ActiveChildren - NoOfDeps
        If Parent.ChildPathStatus = CPS_RunningOK Then
            Parent.ChildPathStatus = CPS_ToBeDetermined
        End If
    End If
End Sub

' Decides an open path status after a dependency ended.
Sub UpdateParentsChildPathStatus(Child As ZantiroComponent, Parent As ZantiroComponent, _
    CurrentPath As Integer, DirectDependency As Integer)
    If Child.ParentPath = CurrentPath And _
        Parent.ChildIncarnation = Child.InheritedIncarnation Then
        If Parent.ChildPathStatus = CPS_ToBeDetermined Then
            If DirectDependency <> 0 Then
                Parent.ChildPathStatus = CPS_Broken
            Else
                Parent.ChildPathStatus = CPS_RunningOK
            End If
        End If
    End If
End Sub

' A child reports the end of its path to its parent.
Sub ReportParent(Child As ZantiroComponent, Parent As ZantiroComponent, _
    CurrentPath As Integer, NewChildPath As Integer, ForceParentScript As Integer)
    Dim ParentWf As Workflow
    If Child.ParentPath = CurrentPath And _
        Parent.ChildIncarnation = Child.InheritedIncarnation Then
        If Parent.ChildPathStatus = CPS_ToBeDetermined Then
            Parent.ChildPathStatus = CPS_RunningOK
        End If
        Parent.ChildPath = NewChildPath
        If Parent.ActiveChildren = 0 And ForceParentScript <> 0 Then
            Set ParentWf = Parent
            ParentWf.CallCurStateSysScript
        End If
    End If
End Sub

' A conditional right after its parent returns at once.
Sub ReportImmToParent(Parent As ZantiroComponent, NewChildPath As Integer, _
    ForceParentScript As Integer)
    Dim ParentWf As Workflow
    Parent.ChildPath = NewChildPath
    If Parent.ChildPathStatus = CPS_ToBeDetermined Then
        Parent.ChildPathStatus = CPS_RunningOK
    End If
    If ForceParentScript <> 0 Then
        Set ParentWf = Parent
        ParentWf.CallCurStateSysScript
    End If
End Sub

' The parent takes ActToTake once all its sub-paths are over.
Sub CompletionOfSubPath(Child As ZantiroComponent, Parent As Workflow, _
    ChildsCurParentPath As Integer, ChildsCurChildPath As Integer, ActToTake As String, _
    bAD As Integer, AD As ActData)
    If Parent.ActiveChildren = 0 And Parent.ChildPathStatus <> CPS_Broken And _
        Child.ParentPath = ChildsCurParentPath And _
        Parent.ChildPath = ChildsCurChildPath And _
        Parent.ChildIncarnation = Child.InheritedIncarnation Then
        If Parent.IsValidAct(ActToTake) <> 0 Then
            If bAD <> 0 Then
                Parent.Act ActToTake, AD
            Else
                Parent.Act ActToTake
            End If
            Parent.ChildPath = 0
        End If
    End If
End Sub

' The same for a conditional right after its parent.
Sub ComplOfImmSubPath(Parent As Workflow, ChildPath As Integer, ActToTake As String, _
    bAD As Integer, AD As ActData)
    If Parent.ActiveChildren = 0 And Parent.ChildPathStatus <> CPS_Broken And _
        Parent.ChildPath = ChildPath Then
        If Parent.IsValidAct(ActToTake) <> 0 Then
            If bAD <> 0 Then
                Parent.Act ActToTake, AD
            Else
                Parent.Act ActToTake
            End If
            Parent.ChildPath = 0
        End If
    End If
End Sub

' ---------------------------------------------------------------------------
' Process component routines
' ---------------------------------------------------------------------------

' (none)

' ---------------------------------------------------------------------------
' Rendezvous routines
' ---------------------------------------------------------------------------

' A component arriving at a rendezvous that waits for all its paths.
Sub ReportToRendezvous(MyRend As Rendezvous, Child As ZantiroComponent, _
    NewChildPath As Integer)
    If MyRend.IsOpen <> 0 And _
        MyRend.InheritedIncarnation = MyRend.Parent.ChildIncarnation Then
        MyRend.TriggerCount = MyRend.TriggerCount + 1
        If MyRend.ChildPathStatus = CPS_ToBeDetermined Then
            MyRend.ChildPathStatus = CPS_RunningOK
        End If
        If MyRend.ActiveChildren = 0 Then
            MyRend.ChildPath = NewChildPath
        End If
    End If
End Sub

' A parent starts a sub-path that leads into MyRend.
Sub ChildPathStarted(MyRend As Rendezvous, NewParent As ZantiroComponent, _
    StartingAct As String)
    If MyRend.IsInstantiated = 0 Then
        MyRend.Start StartingAct
    ElseIf MyRend.Parent = NewParent And _
        MyRend.InheritedIncarnation = NewParent.ChildIncarnation Then
        Exit Sub
    Else
        MyRend.ReStart StartingAct
    End If
    MyRend.Parent = NewParent
    MyRend.InheritedIncarnation = NewParent.ChildIncarnation
    MyRend.ActiveChildren = 0
    MyRend.ChildPath = 0
    MyRend.ChildPathStatus = CPS_RunningOK
    MyRend.TriggerCount = 0
End Sub

' A component on a path into WaitingRend has started.
Sub IncRendezDep(MyComp As ZantiroComponent, WaitingRend As Rendezvous)
    If WaitingRend.IsOpen <> 0 And WaitingRend.Parent = MyComp.Parent And _
        WaitingRend.InheritedIncarnation = MyComp.InheritedIncarnation Then
        WaitingRend.ActiveChildren = WaitingRend.ActiveChildren + 1
        If WaitingRend.ChildPathStatus = CPS_ToBeDetermined Then
            WaitingRend.ChildPathStatus = CPS_RunningOK
        End If
    End If
End Sub

' NoOfDeps components on paths into WaitingRend have completed.
Sub DecRendezDepBy(MyComp As ZantiroComponent, WaitingRend As Rendezvous, _
    NoOfDeps As Integer)
    If WaitingRend.IsOpen <> 0 And WaitingRend.Parent = MyComp.Parent And _
        WaitingRend.InheritedIncarnation = MyComp.InheritedIncarnation Then
        WaitingRend.ActiveChildren = WaitingRend.ActiveChildren - NoOfDeps
        If WaitingRend.ChildPathStatus = CPS_RunningOK Then
            WaitingRend.ChildPathStatus = CPS_ToBeDetermined
        End If
    End If
End Sub

' Decides the path status of WaitingRend after a dependency ended.
Sub UpdateRendezDepPathStatus(Child As ZantiroComponent, WaitingRend As Rendezvous, _
    CurrentPath As Integer, DirectDependency As Integer)
    If WaitingRend.IsOpen <> 0 And WaitingRend.Parent = Child.Parent And _
        WaitingRend.InheritedIncarnation = Child.InheritedIncarnation Then
        If WaitingRend.ChildPathStatus = CPS_ToBeDetermined Then
            If DirectDependency <> 0 Then
                WaitingRend.ChildPathStatus = CPS_Broken
            Else
                WaitingRend.ChildPathStatus = CPS_RunningOK
            End If
        End If
    End If
End Sub

' Trigger mode all: 1 when every path into MyRend is over.
Function AllDependencyOverNow(MyRend As Rendezvous, PathNo As Integer) As Integer
    AllDependencyOverNow = 0
    If MyRend.IsOpen = 0 Then Exit Function
    If MyRend.ChildPathStatus = CPS_Broken Then Exit Function
    If MyRend.InheritedIncarnation <> MyRend.Parent.ChildIncarnation Then Exit Function
    If MyRend.ActiveChildren <> 0 Or MyRend.TriggerCount = 0 Then Exit Function
    MyRend.ParentPath = PathNo
    AllDependencyOverNow = 1
    MyRend.ChildPath = 0
End Function

' Trigger mode any: 1 when MyRend may trigger for this path.
Function TriggerAllPaths(MyRend As Rendezvous, PathNo As Integer) As Integer
    TriggerAllPaths = 0
    If MyRend.IsOpen = 0 Then Exit Function
    If MyRend.InheritedIncarnation <> MyRend.Parent.ChildIncarnation Then Exit Function
    MyRend.ParentPath = PathNo
    TriggerAllPaths = 1
End Function
