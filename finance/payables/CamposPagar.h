#pragma once
// The controls the payables windows share: labelled edits placed by coordinates, money and
// whole-number edits that take only what their field holds, the payee box found by typing
// (active payees by name) and the parcel list edited in place.
#include <finance/payables/rules/ParcelasPagar.h>

#include <platform/db/MemTable.h>

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>

class RecordApi;

namespace vk::ui {
class ItemGrid;
}

namespace vk::pagar {

QLabel* rotulo(QWidget* pai, const QString& texto, int x, int y, int largura = 140);
QLineEdit* campoTexto(QWidget* pai, const char* nome, int x, int y, int largura, int maximo);
// Money (2 decimals) or a rate (`casas` decimals), never negative; shown 17,50.
QLineEdit* campoValor(QWidget* pai, const char* nome, int x, int y, int largura, int casas = 2);
QLineEdit* campoInteiro(QWidget* pai, const char* nome, int x, int y, int largura, int minimo, int maximo);
QDateEdit* campoData(QWidget* pai, const char* nome, int x, int y);
// What a money or rate edit holds (0 when empty, unreadable or beyond twelve whole digits).
vk::Decimal valorDe(const QLineEdit* e);
void mostraValor(QLineEdit* e, const vk::Decimal& v, int casas = 2);
QString textoValor(const vk::Decimal& v, int casas = 2); // 17,50
int inteiroDe(const QLineEdit* e); // 0 when empty or outside the edit's range

// The payee box: editable, completes by any part of the name; the item data is COD_CAD.
QComboBox* caixaBeneficiario(QWidget* pai, const char* nome, int x, int y, int largura);
void carregaBeneficiarios(QComboBox* caixa, RecordApi& aplicativo);
int beneficiarioEscolhido(const QComboBox* caixa); // 0 when none
void escolheBeneficiario(QComboBox* caixa, int codigo);

// The parcel work list (Nro_par, Vlr_Par, Data_Venc, Vlr_juro) and its grid.
void criaTabelaParcelas(vk::db::MemTable& t);
vk::ui::ItemGrid* gradeParcelas(QWidget* pai, vk::db::MemTable& t);
void preencheParcelas(vk::db::MemTable& t, const QList<Parcela>& parcelas);
QList<Parcela> leParcelas(vk::db::MemTable& t);

} // namespace vk::pagar
