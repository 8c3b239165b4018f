#pragma once
// The catalogue of the general settings: every key the configuration form edits, with its
// control, place on the form, stored form and value when the row is missing. The form builds
// its controls from it and its areas load and save by walking it, so a key's name, default and
// format are written once. Keys are the controls' names (the store upper-cases them).
#include <QString>
#include <QStringList>
#include <vector>

namespace vk::config {

// The control that edits the key; its objectName is the key.
enum class Controle {
    Check,    // check box
    Numero,   // number edit
    Texto,    // one-line text edit
    Mascara,  // masked text edit (mascara holds the mask, stored with its literals)
    Combo,    // combo box: items, free text allowed unless somenteLista
    Radio,    // radio group: items
    Memo,     // multi-line text
    Senha,    // password edit: stored enciphered, never deciphered into the edit
    Lookup,   // a look-up over a table (key kept, name shown)
    Conta     // read-only chart-of-accounts edit filled by an account search ("00.00.00")
};

// How the control's value is kept in the store.
enum class Gravacao {
    Texto,              // the text as typed (cut to 50 unless longo)
    SimNao,             // "SIM" / "NAO"; reads ticked for "SIM" or "T" in any case
    Numero,             // plain number text, "." decimals, empty for zero; reads "0" + text
    NumeroTexto,        // number stored as the edit's text and read back by setting the text
    Inteiro,            // number read back as a whole number
    PrefixoItem,        // the first `prefixo` characters of the chosen item ("00".."07")
    IndiceItem,         // the chosen item's index as text ("0".."3")
    MarcadoDesmarcado,  // "MARCADO" for item 0, "DESMARCADO" for item 1
    ItemTexto,          // the chosen item's whole text
    Cifrada,            // enciphered with the store's Trata_senha("E"); empty input keeps the row
    Nenhuma,            // edited by the form but kept elsewhere (own routine)
    Palavra,            // the chosen item's word of `valores`; read back compared upper-case, an
                        // unknown word chooses the item of `padrao` (or leaves the control)
    DuasChaves          // a text of up to 100 characters under the two keys of `chavesGravadas`
};

// How the form loads the key.
enum class Carga {
    Area,    // by its area routine: a missing row gives `padrao`
    Walk,    // by the walk over all rows: a missing row leaves the control as it was
    Direta   // read directly after the areas: a missing row clears the control
};

struct ChaveConfig {
    QString area;        // area routine: "Cupom_Fiscal", "Opc_Cx", ..., or "Form" for the form's own keys
    QString chave;       // the key, spelt as the control's name
    Controle controle = Controle::Texto;
    Gravacao gravacao = Gravacao::Texto;
    QString aba;         // tab caption
    QString guia;        // page caption within the tab, empty when the tab has one page
    QString rotulo;      // caption of a check box, label of any other control
    QString padrao;      // stored form of the value a missing row reads as
    QStringList itens;   // items of combo boxes and radio groups
    int tamanho = 50;    // longest text the edit takes
    bool longo = false;  // kept through the long-text pair (MEMO_CONTRATO), never cut
    Carga carga = Carga::Area;
    QString mascara;     // mask of a Mascara control
    int prefixo = 2;     // characters kept by PrefixoItem
    QString dica;        // hint of the control, when the system gives one
    bool somenteLista = false; // combo box that takes only its items
    QStringList valores;       // Palavra: the stored word of each item, in item order
    QStringList chavesGravadas; // DuasChaves: the two keys the text is kept under
    bool oculto = false;       // the control exists but is not shown (lists edited elsewhere)
    QString somenteCom;        // Cifrada: written only while this check box is ticked
    QString lookupTabela;      // Lookup over a table of the main database: table,
    QString lookupChave;       //   key field (kept)
    QString lookupNome;        //   and name field (shown)
};

// The whole catalogue, areas in the order of the form's load; keys within an area in the order
// of their routine.
const std::vector<ChaveConfig>& catalogo();
// The entries of one area routine, in order.
std::vector<const ChaveConfig*> chavesDaArea(const QString& area);
// The entry of a key (compared upper-case), or nullptr.
const ChaveConfig* chave(const QString& nome);

// Each area's part of the catalogue is written in its own file; the catalogue joins them in
// the load order of the form.
std::vector<ChaveConfig> catalogoCupomFiscal();   // Cupom_Fiscal
std::vector<ChaveConfig> catalogoOpcCx();         // Opc_Cx
std::vector<ChaveConfig> catalogoMercadorias();   // Mercadorias
std::vector<ChaveConfig> catalogoMercado();       // Mercado
std::vector<ChaveConfig> catalogoNotaFiscal();    // NotaFiscal_NFSE
std::vector<ChaveConfig> catalogoContaReceber();  // Conta_Receber
std::vector<ChaveConfig> catalogoClientes();      // Clientes
std::vector<ChaveConfig> catalogoCondicional();   // Condicional
std::vector<ChaveConfig> catalogoPacoteVenda();   // PacoteVenda
std::vector<ChaveConfig> catalogoContratoReserva(); // Contrato_Reserva
std::vector<ChaveConfig> catalogoTEF();           // TEF
std::vector<ChaveConfig> catalogoOS();            // OS
std::vector<ChaveConfig> catalogoSenha();         // Senha
std::vector<ChaveConfig> catalogoDiversos();      // Diversos
std::vector<ChaveConfig> catalogoForm();          // the form's own keys (walk and direct)

} // namespace vk::config
