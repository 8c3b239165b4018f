#pragma once
// The desk register (MER_CAIXAS) as the exchange with the desk programs of the first kind reads
// it: a desk's folders, its state and the lines the opening and closing windows list.
#include <QList>
#include <QString>

class RecordApi;

namespace vk::caixas {

// The marker of a desk that runs the newer desk program.
inline const QString kCaixaModeloNovo = QStringLiteral("HABIL-VORLENPDV");

struct Caixa {
    int nro = 0;
    QString operador;
    QString pasta, pastaServidor, pastaBase; // this machine's folders, separator appended
    QString pastaModeloNovo;                  // PATH_CAIXA_V2 of a newer-program desk
    QString driveTxt, nroSerie, porta, aliasBase, aliasServer, podeEnviar, selectt;
    int nroCupom = 0;
    int codVen = 0;

    bool terminal() const { return selectt == QLatin1String("T"); }
    bool modeloNovo() const { return aliasServer == kCaixaModeloNovo; }
    bool fechado() const { return podeEnviar == QLatin1String("T"); }
    // " 01 - <name>"
    QString linhaDaLista() const;
};

// Every desk of the register in NRO_CAI order.
QList<Caixa> CaixasDoRegistro(RecordApi& principal);
// Desks of the first kind: closed ones (for the opening) or open ones (for the closing).
QList<Caixa> CaixasParaAbrir(RecordApi& principal);
QList<Caixa> CaixasParaFechar(RecordApi& principal);
// Every desk of one kind whatever its state (the data update).
QList<Caixa> CaixasDoTipo(RecordApi& principal, bool modeloNovo);

// The desk's state and last receipt number, bound; no commit (the caller's operation decides).
void GravaEstadoCaixa(RecordApi& principal, int nroCaixa, bool fechado, int nroCupom = -1);

} // namespace vk::caixas
