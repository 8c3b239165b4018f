#pragma once
// A printed report read back as a clerk reads it: its pages as lines of text, and lines written
// by hand with texts starting or ending at report columns, to compare them with.
#include <core/frmRdp.h>

#include <QString>
#include <QStringList>

namespace vk::test {

// The printed report's pages, each as its lines (trailing blanks removed).
inline QList<QStringList> paginasDe(const TfrmRdp& rdp)
{
    QList<QStringList> r;
    for (const QString& p : QString::fromLatin1(rdp.textoImpressora(false)).split(QLatin1Char('\f'), Qt::SkipEmptyParts)) {
        QStringList linhas = p.split(QStringLiteral("\r\n"));
        for (QString& l : linhas)
            while (l.endsWith(QLatin1Char(' ')))
                l.chop(1);
        r << linhas;
    }
    return r;
}

// A line written by hand: texts starting (e) or ending (d) at report columns.
class Linha {
public:
    Linha& e(int coluna, const QString& t)
    {
        poe(coluna - 1, t);
        return *this;
    }
    Linha& d(int coluna, const QString& t)
    {
        poe(coluna - int(t.size()), t);
        return *this;
    }
    QString texto() const
    {
        QString s = m_s;
        while (s.endsWith(QLatin1Char(' ')))
            s.chop(1);
        return s;
    }
    operator QString() const { return texto(); }

private:
    void poe(int inicio, const QString& t)
    {
        if (m_s.size() < inicio + t.size())
            m_s = m_s.leftJustified(inicio + int(t.size()));
        m_s.replace(inicio, t.size(), t);
    }
    QString m_s;
};

} // namespace vk::test
