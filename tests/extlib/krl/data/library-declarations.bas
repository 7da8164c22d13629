' Script library declarations
' Values of a component's ChildPathStatus
Global Const CPS_RunningOK = 0
Global Const CPS_Broken = 1
Global Const CPS_ToBeDetermined = 2
Global Const CPS_Completed = 3

' The activity data that generated code fills before it starts or acts
Global AD As ActData

' Workflow routines
Declare Function StartComp(Child As ZantiroComponent, Parent As ZantiroComponent, _
    Initiator As ZantiroComponent, StateBased As Integer, StByBro As Integer, _
    WaitFlag As Integer, NewPathNo As Integer, StartingAct As String, bAD As Integer, _
    AD As ActData) As Integer
Declare Sub IncParentDep(Child As ZantiroComponent, Parent As ZantiroComponent, _
    CurrentPath As Integer)
Declare Sub DecParentDepBy(Child As ZantiroComponent, Parent As ZantiroComponent, _
    CurrentPath As Integer, NoOfDeps As Integer)
Declare Sub UpdateParentsChildPathStatus(Child As ZantiroComponent, _
    Parent As ZantiroComponent, CurrentPath As Integer, DirectDependency As Integer)
Declare Sub ReportParent(Child As ZantiroComponent, Parent As ZantiroComponent, _
    CurrentPath As Integer, NewChildPath As Integer, ForceParentScript As Integer)
Declare Sub ReportImmToParent(Parent As ZantiroComponent, NewChildPath As Integer, _
    ForceParentScript As Integer)
Declare Sub CompletionOfSubPath(Child As ZantiroComponent, Parent As Workflow, _
    ChildsCurParentPath As Integer, ChildsCurChildPath As Integer, ActToTake As String, _
    bAD As Integer, AD As ActData)
Declare Sub ComplOfImmSubPath(Parent As Workflow, ChildPath As Integer, _
    ActToTake As String, bAD As Integer, AD As ActData)
' Declared by the run-time engine itself:
' Sub ResetForNewAct(Wf As Workflow, RaiseIncarnation As Integer)

' Rendezvous routines
Declare Sub ReportToRendezvous(MyRend As Rendezvous, Child As ZantiroComponent, _
    NewChildPath As Integer)
Declare Sub ChildPathStarted(MyRend As Rendezvous, NewParent As ZantiroComponent, _
    StartingAct As String)
Declare Sub IncRendezDep(MyComp As ZantiroComponent, WaitingRend As Rendezvous)
Declare Sub DecRendezDepBy(MyComp As ZantiroComponent, WaitingRend As Rendezvous, _
    NoOfDeps As Integer)
Declare Sub UpdateRendezDepPathStatus(Child As ZantiroComponent, _
    WaitingRend As Rendezvous, CurrentPath As Integer, DirectDependency As Integer)
Declare Function AllDependencyOverNow(MyRend As Rendezvous, PathNo As Integer) As Integer
Declare Function TriggerAllPaths(MyRend As Rendezvous, PathNo As Integer) As Integer
