;;; eglot_session.el --- quillet-lsp in Emacs through eglot, in batch mode  -*- lexical-binding: t -*-
;; Run by CTest: emacs --batch -Q -l eglot_session.el, with QUILLET_LSP naming
;; the server and QUILLET_PROGRAM a program to open. It checks what the
;; editor shows: the diagnostics, formatting and a rename. It ends Emacs
;; with status 0 when all hold, 1 otherwise.

;; Debian keeps the packages of its elpa-* .debs here; -Q leaves them out.
(let ((package-directory-list '("/usr/share/emacs/site-lisp/elpa")))
  (package-initialize))
(require 'eglot)
(require 'flymake)

(define-derived-mode pc1500-basic-mode prog-mode "PC-1500 BASIC")
(add-to-list 'eglot-server-programs `(pc1500-basic-mode . (,(getenv "QUILLET_LSP"))))

(defvar session-failures nil)
(defun session-check (what ok &optional detail)
  (unless ok (push (format "%s: %S" what detail) session-failures)))

(defun session-finish ()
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

(let ((dir (file-name-directory (getenv "QUILLET_PROGRAM"))))
  (setq project-find-functions (list (lambda (_) (cons 'transient dir)))))

(find-file (getenv "QUILLET_PROGRAM"))
(pc1500-basic-mode)
(apply #'eglot (eglot--guess-contact))
(session-check "the server is connected" (session-wait #'eglot-current-server))
(unless (eglot-current-server) (session-finish))

(session-check "diagnostics arrive"
               (session-wait (lambda () (flymake-start) (flymake-diagnostics))))
;; eglot puts the source and the code before the message.
(let ((texts (mapcar #'flymake-diagnostic-text (flymake-diagnostics))))
  (session-check "the diagnostics"
                 (and (= (length texts) 1)
                      (string-suffix-p "there is no line 99" (car texts))
                      (string-match-p "missing-line" (car texts)))
                 texts))

(defun session-end-command ()
  "What Emacs does once the user pauses, which batch mode never does: eglot
sends the buffer's changes to the server from an idle timer."
  (eglot--signal-textDocument/didChange))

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

(eglot-shutdown (eglot-current-server))
(session-finish)
