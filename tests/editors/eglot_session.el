;;; eglot_session.el --- quillet-lsp in Emacs through eglot, in batch mode  -*- lexical-binding: t -*-
;; An Emacs session as a user who followed README.md meets it, run by CTest
;; through run_editor.sh: the README's setup is the init file, loaded
;; before this, and this opens a copy of program.bas (QUILLET_PROGRAM) and
;; checks what the editor shows through the user's own commands: the
;; diagnostics, going to a definition, a rename and formatting. It ends
;; Emacs with status 0 when all hold, 1 otherwise.

(require 'flymake)
(require 'xref)

(defvar session-failures nil)
(defun session-check (what ok &optional detail)
  (unless ok (push (format "%s: %S" what detail) session-failures))
  ok)

(defun session-finish ()
  (when (and (fboundp 'eglot-current-server) (eglot-current-server))
    (eglot-shutdown (eglot-current-server)))
  (if session-failures
      (progn (dolist (f (reverse session-failures)) (message "eglot session: %s" f))
             (kill-emacs 1))
    (message "eglot session: every check held")
    (kill-emacs 0)))

(defun session-wait (done)
  "Lets the server's messages in until DONE returns true, for ten seconds at most."
  (let ((tries 0))
    (while (and (not (funcall done)) (< tries 200))
      (accept-process-output nil 0.05)
      (setq tries (1+ tries)))
    (funcall done)))

(defun session-end-command ()
  "What Emacs does once a command ends, which batch mode never does: eglot
connects from there (eglot-ensure), and sends the buffer's changes."
  (run-hooks 'post-command-hook)
  (when (fboundp 'eglot--signal-textDocument/didChange)
    (eglot--signal-textDocument/didChange)))

(defun session-line ()
  (buffer-substring-no-properties (line-beginning-position) (line-end-position)))

;; Opening the program: the README's mode, and eglot started by its hook.
(find-file (getenv "QUILLET_PROGRAM"))
(session-check "the README's mode is the buffer's" (eq major-mode 'pc1500-basic-mode) major-mode)
(session-end-command)
(unless (session-check "the server is connected"
                       (session-wait (lambda () (and (fboundp 'eglot-current-server)
                                                     (eglot-current-server)))))
  (session-finish))

(session-check "diagnostics arrive"
               (session-wait (lambda () (flymake-start) (flymake-diagnostics))))
;; eglot puts the source and the code before the message.
(let ((texts (mapcar #'flymake-diagnostic-text (flymake-diagnostics))))
  (session-check "the diagnostics"
                 (and (= (length texts) 1)
                      (string-suffix-p "there is no line 99" (car texts))
                      (string-match-p "missing-line" (car texts)))
                 texts))

;; M-. on the target of GOSUB 10 goes to line 10.
(goto-char (point-min))
(search-forward "GOSUB 1")
(call-interactively #'xref-find-definitions)
(session-check "xref-find-definitions goes from GOSUB 10 to line 10"
               (and (= (line-number-at-pos) 1) (equal (session-line) "10 PRINT \"HI\""))
               (list (line-number-at-pos) (session-line)))

(eglot-format-buffer)
(session-end-command)
(session-check "formatting lays the lines out as the machine lists them"
               (equal (buffer-string) "   10 PRINT \"HI\"\n   20 GOTO 99\n   30 GOSUB 10\n")
               (buffer-string))

(goto-char (point-min))
(search-forward "10")
(backward-char 1)
(eglot-rename "12")
(session-end-command)
(session-check "rename moves line 10 and the GOSUB to it"
               (equal (buffer-string) "   12 PRINT \"HI\"\n   20 GOTO 99\n   30 GOSUB 12\n")
               (buffer-string))

(session-finish)
