10 REM Biorhythm for the pocket computer
20 CLEAR :DIM N$(2)*9
30 N$(0)="Physical":N$(1)="Emotional":N$(2)="Mental"
40 DATA 23,28,33
50 INPUT "Days since birth? ";D
60 IF D<1 THEN BEEP 1:GOTO 50
70 RESTORE 40
80 FOR I=0 TO 2
90   READ P
100  V=SIN (360*D/P)
110  PRINT N$(I);" ";INT (V*100);"%"
120  S$="down":IF V>=0 LET S$="up"
130  GOSUB 200
140 NEXT I
150 END
200 REM show the trend
210 WAIT 60:PRINT "Trend: ";S$:WAIT 0
220 RETURN
