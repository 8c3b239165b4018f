#pragma once
// Marks of the grouping view of the standard search. Each workstation (terminal key) keeps its
// own marks per search option, by the row's link value, in BUSCA_SELECAO of the main database,
// so two workstations grouping the same list never undo each other's choice. Marks survive
// between sessions, as the user expects of the grouping view.
#include <QSet>
#include <QString>
#include <QStringList>

class TdtmAplicativo;

namespace vk::busca {

class MarcasSelecao {
public:
    MarcasSelecao(TdtmAplicativo& modulo, const QString& terminal, const QString& opcao);

    // The row keys this workstation marked for the option.
    QSet<QString> marcadas() const;
    bool marcada(const QString& chave) const;
    // Marks or unmarks rows and commits once.
    void marca(const QString& chave, bool marcar);
    void marcaTodas(const QStringList& chaves, bool marcar);

private:
    void grava(const QString& chave, bool marcar);
    TdtmAplicativo& m_dm;
    QString m_terminal, m_opcao;
};

} // namespace vk::busca
