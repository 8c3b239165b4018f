#pragma once
// The counter's temporary sale log: every step of a sale as a line "HH:MM:SS -> message", kept
// in the window's memo and written through to a file of the day under
// C:\DriveVKQ\tmp\Ano<year>\Mes<month>\memotmp<DDMMAAAA><seconds>.txt. Each line reaches the
// disk as it is written, so a counter that is killed leaves its trace; a file is never
// overwritten (two in the same second get a suffix). After 50000 lines the memo is emptied and
// the next line starts a new file.
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class LogTemporario {
public:
    static constexpr int kLimiteLinhas = 50000;

    LogTemporario();
    ~LogTemporario();

    // "GRAVA" closes the current file (the memo stays); any other message is appended.
    void insertLog_Tmp(const QString& mensagem);
    const QStringList& linhas() const { return m_linhas; }
    // Puts the lines written so far on the disk (the sale records the recovery reads).
    void sincroniza();
    // The file being written (empty before the first line and after a save).
    QString arquivoAtual() const { return m_arquivo ? m_arquivo->fileName() : QString(); }
    // Every file this log wrote, in order.
    const QStringList& arquivos() const { return m_arquivos; }
    // Tests: the clock.
    std::function<QDateTime()> agora = [] { return QDateTime::currentDateTime(); };
    // Called with each line added (the window's memo).
    std::function<void(const QString&)> aoEscrever;
    std::function<void()> aoEsvaziar;

private:
    bool abreArquivo();
    void fechaArquivo();

    QStringList m_linhas;
    std::unique_ptr<QFile> m_arquivo;
    QStringList m_arquivos;
};
