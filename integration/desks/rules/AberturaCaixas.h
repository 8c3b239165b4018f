#pragma once
// The desk opening without windows: the base folder's tables emptied and its files written, then
// for each desk its settings tables in its server folder and every file copied into its folder;
// and the pieces that stand alone: the pattern copy of a table with its companion files, the
// desk's tax code map and its key payment forms.
#include "ArquivosBase.h"
#include "RegistroCaixas.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class RecordApi;
struct Contexto;

namespace vk::caixas {

// Copies every regular file of `origem` named "<nome>.<anything>" (case ignored, the desk side
// is Windows) into `destino` by its name; a file of the same name in another case there is
// replaced keeping its spelling. Subfolders and links are passed over; nothing read from the
// folder chooses a path. Finding nothing copies nothing and is no failure; a copy that fails is
// named in `erros` and answers false.
bool CopiaPadrao(const QString& origem, const QString& nome, const QString& destino, QStringList* erros);

// The desk codes of the back office's tax codes "01" to "15" (index 0 is "01"): the code itself
// for a rate of 0 or a code missing from ALIQUOTAS, the desk's first MER_TRIBUTACAO code (in
// PRO_ICM order) with that rate, or two blanks when the desk has none.
QVector<QString> MapaTributos(RecordApi& principal, int nroCaixa);
// A code above 15, or not in the map, maps to itself.
QString CodigoDoCaixa(const QVector<QString>& mapa, const QString& codigo);

// COD_FOR of the desk's first form of the key type ("1" cash, "2" cheque, "3" credit sale);
// empty when none. `gravaCheque` tells whether that form records the cheque number.
QString LoadForma(RecordApi& principal, int nroCaixa, const QString& tipo, bool* gravaCheque = nullptr);

// Copies the file `nome` of `origem` (found without regard to case) to `destino`/`nomeDestino`,
// replacing a file of that name in another case keeping its spelling. False when the source is
// missing or the copy failed.
bool CopiaUm(const QString& origem, const QString& nome, const QString& destino, const QString& nomeDestino);

// What a run shows while it works: the status line and the second bar (AjustaBarras: kind 1
// resets it, 2 sets its maximum to the value, 3 advances it by one).
struct Andamento {
    std::function<void(const QString&)> status;
    std::function<void(int tipo, int valor)> barra;
    void mostra(const QString& s) const { if (status) status(s); }
    void ajusta(int tipo, int valor = 0) const { if (barra) barra(tipo, valor); }
};

// The tables the base folder holds for every desk, emptied in this order before it is rebuilt.
const QStringList& TabelasDaBase();

// Empties the base folder's tables (the header kept) and writes its files and tables, each table
// whole or left as it was. The errors name each table or file that could not be used (and the
// row and field a table refused); with any of them no desk is to be opened.
QStringList PreparaBase(const Contexto& ctx, const QString& pastaBase, const OpcoesBase& opcoes, const Andamento& andamento);

// The emptied Mercadorias.txt and Clientes.txt (the marker alone) in the folder.
QStringList ZeraTxtMercadoria(const QString& pasta);

// The desk's own settings tables in its server folder: Config.dbf (one row; only the desk
// number, printer serial and text folder for a price-check terminal), and for a full desk
// Tributacao.dbf (the fifteen codes through the map) and Formas.dbf (its forms of type "0").
// Each table is emptied first. Config.dbf carries the supervisor passwords as the settings keep
// them (enciphered) and is left readable by its owner only.
QStringList GravaTabelasDoCaixa(const Contexto& ctx, const Caixa& caixa, const Andamento& andamento);

struct AberturaDoCaixa {
    enum Estado { Aberto, Inalcancavel, Falhou } estado = Falhou;
    QStringList mensagens; // each shown as "Mensagem" with "Fechar"
};

// One desk's whole opening sequence. A full desk is marked open (PODEENVIAR "F", committed)
// only when every step ran; a price-check terminal keeps its state. An unreachable desk (no
// FluxoCx.txt in its folder) is left as it was.
AberturaDoCaixa AbreCaixa(const Contexto& ctx, const Caixa& caixa, const Andamento& andamento);

inline const QString kMsgBaseIncompleta =
    QString::fromUtf8("Os arquivos dos caixas não foram todos gerados: nenhum caixa foi aberto. Corrija o que está acima e abra os caixas de novo.");
inline const QString kMsgCaixaInalcancavel = QString::fromUtf8("Falhou a comunicação com o computador do caixa.");

} // namespace vk::caixas
