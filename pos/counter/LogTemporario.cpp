#include "LogTemporario.h"

#include <base/frmfuncvkq.h>
#include <platform/os/Drives.h>

#include <QDir>

#include <unistd.h>

LogTemporario::LogTemporario() = default;

LogTemporario::~LogTemporario()
{
    fechaArquivo();
}

bool LogTemporario::abreArquivo()
{
    const QDateTime t = agora();
    const QString pasta = vk::os::localPath(QStringLiteral("C:\\DriveVKQ\\tmp\\Ano%1\\Mes%2").arg(t.date().year()).arg(t.date().month()));
    QDir().mkpath(pasta);
    const int segundos = t.time().hour() * 3600 + t.time().minute() * 60 + t.time().second();
    const QString base = QStringLiteral("memotmp") + t.date().toString(QStringLiteral("ddMMyyyy")) + QString::number(segundos);
    // A name already taken (another save in the same second) gets the next free suffix.
    for (int n = 0; n < 1000; ++n) {
        const QString nome = QDir(pasta).filePath(base + (n == 0 ? QString() : QStringLiteral("_%1").arg(n)) + QStringLiteral(".txt"));
        auto f = std::make_unique<QFile>(nome);
        if (f->open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            m_arquivo = std::move(f);
            m_arquivos << nome;
            return true;
        }
        if (!QFile::exists(nome)) return false; // the folder cannot be written
    }
    return false;
}

void LogTemporario::fechaArquivo()
{
    if (!m_arquivo) return;
    m_arquivo->flush();
    ::fsync(m_arquivo->handle());
    m_arquivo->close();
    m_arquivo.reset();
}

void LogTemporario::insertLog_Tmp(const QString& mensagem)
{
    if (mensagem == QLatin1String("GRAVA")) {
        fechaArquivo();
        return;
    }
    if (m_linhas.size() > kLimiteLinhas) {
        fechaArquivo();
        m_linhas.clear();
        if (aoEsvaziar) aoEsvaziar();
    }
    const QString linha = agora().toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(" -> ") + mensagem;
    m_linhas << linha;
    if (aoEscrever) aoEscrever(linha);
    if (!m_arquivo && !abreArquivo()) return; // the trace stays in memory; the sale goes on
    m_arquivo->write((linha + QStringLiteral("\r\n")).toUtf8());
    m_arquivo->flush(); // to the system at once: a killed counter keeps every line
}

void LogTemporario::sincroniza()
{
    if (!m_arquivo) return;
    m_arquivo->flush();
    ::fsync(m_arquivo->handle());
}
